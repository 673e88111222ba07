#pragma once

#include <span>
#include <string>

#include "memorial/reader.h"
#include "table/string_grid.h"
#include "table/traverse.h"

// Legs read from a memorial, put into a traverse table as the entry panel
// adds them.
namespace memorial {

// The entry panel that adds the leg: azimuth mode for an azimuth, bearing
// mode with its quadrant, deflection mode with its side from
// `previousAzimuth` (DMS text, the azimuth of the leg before); the angle as
// DMS text with whole seconds, the end vertex's name as the point name, the
// neighbour read.
table::EntryPanel PanelOfLeg(const Leg& leg, const std::string& previousAzimuth);

// Adds the legs after the table's last leg, one by one through table::AddLeg,
// each deflection turned from the azimuth of the row before it ("0" before
// the first row). All or nothing: a coordinate of the table that is not a
// number throws geometry::ConversionError, and running out of memory throws
// table::GridUnchanged, with the table as it was.
void AppendLegs(table::StringGrid& grid, std::span<const Leg> legs);

}  // namespace memorial
