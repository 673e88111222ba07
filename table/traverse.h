#pragma once

#include <functional>
#include <optional>
#include <string>

#include "geometry/directions.h"
#include "table/string_grid.h"

namespace table {

// Columns of the traverse table. Row 0 holds the captions, rows 1 to
// RowCount - 2 the legs in traverse order, and the last row is the empty entry
// row that the next leg is written into (a grid filled otherwise may end with
// a leg: EntryRow). Coordinates are relative to the start
// of the traverse (east 0, north 0).
enum Column : int {
    kPoint = 0,        // "Ponto": end point name, or the row number after a recalculation
    kDistance = 1,     // "Distancia": 3 decimals
    kAzimuth = 2,      // "Azimute": DMS text, 4 decimals
    kBearing = 3,      // "Rumo": bearing text, e.g. 30.0000SE
    kEast = 4,         // "Coord. Este": 5 decimals when added, 3 when recalculated
    kNorth = 5,        // "Coord. Norte": as kEast
    kNeighbour = 6,    // "Confrontante"
    kDeflection = 7,   // not shown: deflection text, e.g. 12.3000D
};

inline constexpr int kShownColumns = 7;

// A new table: the caption row and the empty entry row, seven columns shown.
StringGrid NewTraverseTable();

// The row the next leg is written into: the last row when it holds no text
// (the entry row), otherwise the row after it. A table a spreadsheet saved,
// or a file typed without a last empty line, ends with a leg, which the next
// leg must follow rather than replace.
int EntryRow(const StringGrid& grid);

// What the panel's angle is: a bearing's angle in its quadrant, an azimuth, or
// a deflection from the previous azimuth.
enum class AngleMode { Bearing, Azimuth, Deflection };

// The inputs of the leg entry panel.
struct EntryPanel {
    AngleMode angleMode = AngleMode::Bearing;
    std::string pointName = "1";                 // end point name
    std::string angle;                           // DMS: bearing angle, azimuth or deflection, by mode
    std::optional<geometry::Quadrant> quadrant;  // bearing mode; none counts as NE
    std::optional<geometry::Side> side;          // deflection mode; none turns nowhere
    std::string previousAzimuth = "0";           // DMS, deflection mode
    std::string distance;
    std::string neighbour;                       // along the leg

    bool operator==(const EntryPanel&) const = default;
};

// Computes the leg in the panel and writes it into the entry row (EntryRow),
// which becomes a leg followed by a new entry row. Returns the panel as it must be
// shown next: distance and angle emptied, the point name counted on (emptied
// when it is not an integer), no quadrant, and in deflection mode the new
// azimuth as the next previous azimuth. A distance, or a previous row's
// coordinate, that is not a number throws geometry::ConversionError before
// any cell changes; running out of memory throws GridUnchanged.
EntryPanel AddLeg(StringGrid& grid, const EntryPanel& panel);

// Replaces the distance and direction of leg `row` with the panel's, hands
// the whole table's text to `copyTable` (as the copy button would) and
// recalculates the table. Does nothing when the angle is empty or `row` is not
// a data row. In deflection mode the azimuth is the previous row's azimuth
// turned by the deflection. A distance that is not a number throws
// geometry::ConversionError before any cell changes; a recalculation error
// leaves the altered cells and the copy in place. Running out of memory before
// the recalculation throws GridUnchanged; in it, std::bad_alloc.
void AlterLeg(StringGrid& grid, const EntryPanel& panel, int row,
              const std::function<void(const std::string&)>& copyTable);

// Recomputes every leg from its distance and azimuth: renumbers the points,
// rewrites bearings, chains coordinates (3 decimals) from east 0, north 0 and
// rewrites the deflections. Rows with an empty distance are skipped. Stops
// with geometry::ConversionError at the first row whose distance, or whose
// previous row's coordinate, is not a number; the rows before keep their new
// texts.
void RecalculateTable(StringGrid& grid);

}  // namespace table
