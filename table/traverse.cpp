#include "table/traverse.h"

#include <cstdint>
#include <limits>
#include <new>

#include "geometry/directions.h"
#include "geometry/field_format.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "geometry/trigonometry.h"
#include "table/text_exchange.h"

namespace table {

using geometry::Extended;

namespace {

struct Point {
    Extended east = 0;
    Extended north = 0;
};

std::string DistanceText(Extended distance) {
    return geometry::FormatField(geometry::FormatGeneral(distance), 12, 0, 3);
}

std::string CoordinateText(Extended coordinate, int decimals) {
    return geometry::FormatField(geometry::FormatGeneral(coordinate), 12, 0, decimals);
}

// The bearing angle typed in mode 0 turned into an azimuth by its quadrant;
// NE and no quadrant leave it as it is.
Extended AzimuthOfBearing(Extended angle, int quadrant) {
    switch (quadrant) {
        case 1: return 180 - angle;
        case 2: return angle + 180;
        case 3: return 360 - angle;
        default: return angle;
    }
}

// The previous azimuth turned right (side 0) or left (side 1) by the
// deflection, brought towards 0..360 by one turn at most each way.
Extended AzimuthOfDeflection(Extended previous, Extended deflection, int side) {
    Extended azimuth = previous;
    if (side == 0) azimuth = previous + deflection;
    if (side == 1) azimuth = previous - deflection;
    if (azimuth >= 360) azimuth -= 360;
    if (azimuth < 0) azimuth += 360;
    return azimuth;
}

// Where leg `row` starts: the origin for the first leg, otherwise the
// coordinates that the previous row shows.
Point StartOfLeg(const StringGrid& grid, int row) {
    if (row <= 1) return {};
    return {geometry::ParseNumber(grid.Cell(kEast, row - 1)),
            geometry::ParseNumber(grid.Cell(kNorth, row - 1))};
}

Point EndOfLeg(const Point& start, Extended azimuth, Extended distance) {
    const geometry::SineCosine direction = geometry::SinCos(azimuth * geometry::kPi / 180);
    return {direction.sine * distance + start.east, direction.cosine * distance + start.north};
}

// The azimuth shown in the previous row, 0 before the first leg.
Extended PreviousAzimuth(const StringGrid& grid, int row) {
    return row > 1 ? geometry::DmsToDegrees(grid.Cell(kAzimuth, row - 1)) : 0;
}

void WriteDirection(StringGrid& grid, int row, Extended distance, Extended azimuth) {
    grid.SetCell(kDistance, row, DistanceText(distance));
    grid.SetCell(kAzimuth, row, geometry::DegreesToDms(4, azimuth));
    grid.SetCell(kBearing, row, geometry::AzimuthToBearing(azimuth));
}

void WriteCoordinates(StringGrid& grid, int row, const Point& end, int decimals) {
    grid.SetCell(kEast, row, CoordinateText(end.east, decimals));
    grid.SetCell(kNorth, row, CoordinateText(end.north, decimals));
}

// The next point name: the name read as a whole number plus one, or empty.
std::string NextPointName(const std::string& name) {
    const std::optional<std::int32_t> number = geometry::ParseWholeNumber(name);
    if (!number || *number == std::numeric_limits<std::int32_t>::max()) return {};
    return std::to_string(*number + 1);
}

std::string SideLetter(int side) {
    if (side == 0) return "D";
    if (side == 1) return "E";
    return {};
}

// The azimuth that the panel's angle gives in modes 0 and 1.
Extended TypedAzimuth(const EntryPanel& panel, Extended angle) {
    return panel.rgTipo == 0 ? AzimuthOfBearing(angle, panel.cbquad) : angle;
}

}  // namespace

StringGrid NewTraverseTable() {
    StringGrid grid(2, kShownColumns);
    const char* captions[kShownColumns] = {"Ponto", "Distancia", "Azimute", "Rumo",
                                           "Coord. Este", "Coord. Norte", "Confrontante"};
    for (int col = 0; col < kShownColumns; ++col) grid.SetCell(col, 0, captions[col]);
    return grid;
}

EntryPanel AddLeg(StringGrid& grid, const EntryPanel& panel) {
    const int row = grid.RowCount() - 1;
    const bool deflectionMode = panel.rgTipo == 2;

    // Everything that can fail comes before the one step that changes the
    // grid: a conversion error or running out of memory leaves it as it was.
    try {
        Extended azimuth = geometry::DmsToDegrees(deflectionMode ? panel.Edit3 : panel.Edit2);
        const Extended distance = geometry::ParseNumber(panel.Edit1);
        if (deflectionMode) {
            azimuth = AzimuthOfDeflection(azimuth, geometry::DmsToDegrees(panel.Edit2), panel.cbdef);
        } else {
            azimuth = TypedAzimuth(panel, azimuth);
        }
        const Point end = EndOfLeg(StartOfLeg(grid, row), azimuth, distance);

        // The leg fills the entry row, and a new empty entry row follows it.
        StringGrid::RowText rows[2];
        StringGrid::Cells& leg = rows[0].cells;
        leg.reserve(StringGrid::kStoredColumns);
        leg.push_back(panel.edPonto);
        leg.push_back(DistanceText(distance));
        leg.push_back(geometry::DegreesToDms(4, azimuth));
        leg.push_back(geometry::AzimuthToBearing(azimuth));
        leg.push_back(CoordinateText(end.east, 5));
        leg.push_back(CoordinateText(end.north, 5));
        leg.push_back(panel.edConfrontante);
        leg.push_back(deflectionMode ? panel.Edit2 + SideLetter(panel.cbdef)
                                     : geometry::DeflectionText(azimuth, PreviousAzimuth(grid, row)));
        rows[0].width = StringGrid::kStoredColumns;

        EntryPanel next = panel;
        next.Edit1.clear();
        next.Edit2.clear();
        next.edPonto = NextPointName(panel.edPonto);
        next.cbquad = -1;
        if (deflectionMode) next.Edit3 = geometry::DegreesToDms(4, azimuth);

        grid.Overwrite(row, rows);
        return next;
    } catch (const std::bad_alloc&) {
        throw GridUnchanged();
    }
}

void AlterLeg(StringGrid& grid, const EntryPanel& panel, int row,
              const std::function<void(const std::string&)>& copyTable) {
    if (panel.Edit2.empty() || row < 1 || row >= grid.RowCount()) return;
    // Running out of memory before the recalculation leaves the leg's old
    // direction in place. The texts are made before any is written, and the
    // bearing goes first: once its cell exists, writing the two before it
    // takes no memory.
    try {
        const Extended angle = geometry::DmsToDegrees(panel.Edit2);
        const Extended distance = geometry::ParseNumber(panel.Edit1);
        const Extended azimuth = panel.rgTipo == 2
                                     ? AzimuthOfDeflection(PreviousAzimuth(grid, row), angle, panel.cbdef)
                                     : TypedAzimuth(panel, angle);
        std::string texts[] = {DistanceText(distance), geometry::DegreesToDms(4, azimuth),
                               geometry::AzimuthToBearing(azimuth)};
        std::string old[] = {grid.Cell(kDistance, row), grid.Cell(kAzimuth, row), grid.Cell(kBearing, row)};
        for (int col = kBearing; col >= kDistance; --col) grid.SetCell(col, row, std::move(texts[col - kDistance]));
        try {
            copyTable(CopyTableText(grid));
        } catch (const std::bad_alloc&) {
            for (int col = kBearing; col >= kDistance; --col) grid.SetCell(col, row, std::move(old[col - kDistance]));
            throw;
        }
    } catch (const std::bad_alloc&) {
        throw GridUnchanged();
    }
    RecalculateTable(grid);
}

void RecalculateTable(StringGrid& grid) {
    const int lastRow = grid.RowCount() - 1;
    for (int row = 1; row <= lastRow; ++row) {
        if (grid.Cell(kDistance, row).empty()) continue;  // the entry row, and gaps
        const Extended azimuth = geometry::DmsToDegrees(grid.Cell(kAzimuth, row));
        const Extended distance = geometry::ParseNumber(grid.Cell(kDistance, row));
        const Point end = EndOfLeg(StartOfLeg(grid, row), azimuth, distance);

        grid.SetCell(kPoint, row, std::to_string(row));
        WriteDirection(grid, row, distance, azimuth);
        WriteCoordinates(grid, row, end, 3);
        grid.SetCell(kDeflection, row, geometry::DeflectionText(azimuth, PreviousAzimuth(grid, row)));
    }
}

}  // namespace table
