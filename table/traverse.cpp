#include "table/traverse.h"

#include <algorithm>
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
using geometry::Side;

namespace {

struct Point {
    Extended east = 0;
    Extended north = 0;
};

std::string DistanceText(Extended distance) {
    return geometry::FormatField(geometry::FormatGeneral(distance), 12, geometry::Alignment::Unfilled, 3);
}

std::string CoordinateText(Extended coordinate, int decimals) {
    return geometry::FormatField(geometry::FormatGeneral(coordinate), 12, geometry::Alignment::Unfilled, decimals);
}

std::string AzimuthText(Extended azimuth) { return geometry::DegreesToDms(azimuth, geometry::kWholeSeconds); }

// The previous azimuth turned to the side by the deflection (not turned
// without a side), brought towards 0..360 by one turn at most each way.
Extended AzimuthOfDeflection(Extended previous, Extended deflection, std::optional<Side> side) {
    Extended azimuth = previous;
    if (side == Side::Right) azimuth = previous + deflection;
    if (side == Side::Left) azimuth = previous - deflection;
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
    grid.SetCell(kAzimuth, row, AzimuthText(azimuth));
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

std::string SideLetter(std::optional<Side> side) { return side ? std::string(geometry::SideLetter(*side)) : ""; }

// The azimuth that the panel's angle gives in bearing and azimuth modes; a
// bearing without a quadrant is taken as NE.
Extended TypedAzimuth(const EntryPanel& panel, Extended angle) {
    if (panel.angleMode != AngleMode::Bearing) return angle;
    return geometry::AzimuthOfBearing(angle, panel.quadrant.value_or(geometry::Quadrant::NorthEast));
}

}  // namespace

StringGrid NewTraverseTable() {
    StringGrid grid(2, kShownColumns);
    const char* captions[kShownColumns] = {"Ponto", "Distancia", "Azimute", "Rumo",
                                           "Coord. Este", "Coord. Norte", "Confrontante"};
    for (int col = 0; col < kShownColumns; ++col) grid.SetCell(col, 0, captions[col]);
    return grid;
}

int EntryRow(const StringGrid& grid) {
    const int last = grid.RowCount() - 1;
    if (last >= 1 && grid.StoredCells(last).empty()) return last;
    return std::max(grid.RowCount(), 1);  // never the caption row
}

EntryPanel AddLeg(StringGrid& grid, const EntryPanel& panel) {
    const int row = EntryRow(grid);
    const bool deflectionMode = panel.angleMode == AngleMode::Deflection;

    // Everything that can fail comes before the one step that changes the
    // grid: a conversion error or running out of memory leaves it as it was.
    try {
        Extended azimuth = geometry::DmsToDegrees(deflectionMode ? panel.previousAzimuth : panel.angle);
        const Extended distance = geometry::ParseNumber(panel.distance);
        if (deflectionMode) {
            azimuth = AzimuthOfDeflection(azimuth, geometry::DmsToDegrees(panel.angle), panel.side);
        } else {
            azimuth = TypedAzimuth(panel, azimuth);
        }
        const Point end = EndOfLeg(StartOfLeg(grid, row), azimuth, distance);

        // The leg fills the entry row, and a new empty entry row follows it.
        StringGrid::RowText rows[2];
        StringGrid::Cells& leg = rows[0].cells;
        leg.reserve(StringGrid::kStoredColumns);
        leg.push_back(panel.pointName);
        leg.push_back(DistanceText(distance));
        leg.push_back(AzimuthText(azimuth));
        leg.push_back(geometry::AzimuthToBearing(azimuth));
        leg.push_back(CoordinateText(end.east, 5));
        leg.push_back(CoordinateText(end.north, 5));
        leg.push_back(panel.neighbour);
        leg.push_back(deflectionMode ? panel.angle + SideLetter(panel.side)
                                     : geometry::DeflectionText(azimuth, PreviousAzimuth(grid, row)));
        rows[0].width = StringGrid::kStoredColumns;

        EntryPanel next = panel;
        next.distance.clear();
        next.angle.clear();
        next.pointName = NextPointName(panel.pointName);
        next.quadrant.reset();
        if (deflectionMode) next.previousAzimuth = AzimuthText(azimuth);

        grid.Overwrite(row, rows);
        return next;
    } catch (const std::bad_alloc&) {
        throw GridUnchanged();
    }
}

void AlterLeg(StringGrid& grid, const EntryPanel& panel, int row,
              const std::function<void(const std::string&)>& copyTable) {
    if (panel.angle.empty() || row < 1 || row >= grid.RowCount()) return;
    // Running out of memory before the recalculation leaves the leg's old
    // direction in place. The texts are made before any is written, and the
    // bearing goes first: once its cell exists, writing the two before it
    // takes no memory.
    try {
        const Extended angle = geometry::DmsToDegrees(panel.angle);
        const Extended distance = geometry::ParseNumber(panel.distance);
        const Extended azimuth = panel.angleMode == AngleMode::Deflection
                                     ? AzimuthOfDeflection(PreviousAzimuth(grid, row), angle, panel.side)
                                     : TypedAzimuth(panel, angle);
        std::string texts[] = {DistanceText(distance), AzimuthText(azimuth), geometry::AzimuthToBearing(azimuth)};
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
