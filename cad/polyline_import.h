#pragma once

#include "cad/automation.h"
#include "table/string_grid.h"

// Filling the table from a polyline picked in the CAD.
namespace cad {

class CadLink;

// Lets the user pick objects in the CAD into the selection set "TEMP", kept
// as the link's TempSelectionSet.
void SelectAreaInCad(CadLink& link);

// Replaces the table by the legs between consecutive vertices of the first
// object picked, relative to its first vertex. Leaves the table as it is when
// nothing was picked; an object without coordinates is an error.
void FillTableFromPolyline(const CadLink& link, table::StringGrid& grid);

// "Selecionar Área no AutoCAD e preencher Tabela": the selection (tried once
// more when it fails), the filling, then the recalculation.
void ImportPolyline(CadLink& link, table::StringGrid& grid);

}  // namespace cad
