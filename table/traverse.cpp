#include "table/traverse.h"

#include <cstdint>
#include <limits>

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

    // Everything that can fail is read before anything is written.
    Extended azimuth = geometry::DmsToDegrees(deflectionMode ? panel.Edit3 : panel.Edit2);
    const Extended distance = geometry::ParseNumber(panel.Edit1);
    if (deflectionMode) {
        azimuth = AzimuthOfDeflection(azimuth, geometry::DmsToDegrees(panel.Edit2), panel.cbdef);
    } else {
        azimuth = TypedAzimuth(panel, azimuth);
    }
    const Point end = EndOfLeg(StartOfLeg(grid, row), azimuth, distance);
    const std::string deflection = deflectionMode ? panel.Edit2 + SideLetter(panel.cbdef)
                                                  : geometry::DeflectionText(azimuth, PreviousAzimuth(grid, row));

    grid.SetCell(kPoint, row, panel.edPonto);
    WriteDirection(grid, row, distance, azimuth);
    WriteCoordinates(grid, row, end, 5);
    grid.SetCell(kNeighbour, row, panel.edConfrontante);
    grid.SetCell(kDeflection, row, deflection);
    grid.SetRowCount(grid.RowCount() + 1);

    EntryPanel next = panel;
    next.Edit1.clear();
    next.Edit2.clear();
    next.edPonto = NextPointName(panel.edPonto);
    next.cbquad = -1;
    if (deflectionMode) next.Edit3 = geometry::DegreesToDms(4, azimuth);
    return next;
}

void AlterLeg(StringGrid& grid, const EntryPanel& panel, int row,
              const std::function<void(const std::string&)>& copyTable) {
    if (panel.Edit2.empty() || row < 1 || row >= grid.RowCount()) return;
    const Extended angle = geometry::DmsToDegrees(panel.Edit2);
    const Extended distance = geometry::ParseNumber(panel.Edit1);
    const Extended azimuth = panel.rgTipo == 2
                                 ? AzimuthOfDeflection(PreviousAzimuth(grid, row), angle, panel.cbdef)
                                 : TypedAzimuth(panel, angle);
    WriteDirection(grid, row, distance, azimuth);
    copyTable(CopyTableText(grid));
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
