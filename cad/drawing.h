#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cad/automation.h"
#include "geometry/extended.h"
#include "table/string_grid.h"

namespace cad {
class CadLink;
}

// Drawing the traverse into the CAD's open drawing: one tagged point per leg
// end on layer "Pontos", a polyline through them on "AREA DA TABELA", the
// point display, and the add-on's label commands.
namespace cad {

// The point name made fit for a registered-application name:
// "+" "$M", "." "$P", "/" "$B", "=" "$I", space "$E".
std::string EscapeAppName(std::string_view name);
// The point name back from its application name.
std::string UnescapeAppName(std::string_view name);

// The layer whose name is exactly `name`, or the layer at index 0.
ObjectRef FindLayerByName(Object& layers, const std::string& name);

// Makes the layer current, creating it with the colour when the CAD lets it.
void MakeCurrentLayer(const CadLink& link, const std::string& name, int colour);

std::vector<double> Point3D(double x, double y, double z);

// A point entity at (x, y, 0) tagged with the point's name and neighbour.
void AddTaggedPoint(const CadLink& link, const std::string& name, const std::string& neighbour, geometry::Extended x,
                    geometry::Extended y);

// "Desenhar Linhas e Pontos no CAD": asks for the start point (and the scale
// once per drawing) and draws the table's legs. Nothing happens without a
// leg; a failed call ends it with what was drawn kept.
void DrawTraverse(CadLink& link, const table::StringGrid& grid);

}  // namespace cad
