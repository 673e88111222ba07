#pragma once

#include <string>
#include <vector>

#include "table/string_grid.h"
#include "table/traverse.h"

namespace table::testing_support {

using Row = std::vector<std::string>;

// The eight stored cells of a row.
inline Row RowCells(const StringGrid& grid, int row) {
    Row cells;
    for (int col = 0; col < StringGrid::kStoredColumns; ++col) cells.push_back(grid.Cell(col, row));
    return cells;
}

// Every cell of every row, the hidden ones included.
inline std::vector<Row> AllCells(const StringGrid& grid) {
    std::vector<Row> rows;
    for (int row = 0; row < grid.RowCount(); ++row) rows.push_back(RowCells(grid, row));
    return rows;
}

inline EntryPanel AzimuthLeg(std::string point, std::string azimuth, std::string distance,
                             std::string neighbour = {}) {
    EntryPanel panel;
    panel.angleMode = AngleMode::Azimuth;
    panel.pointName = std::move(point);
    panel.angle = std::move(azimuth);
    panel.distance = std::move(distance);
    panel.neighbour = std::move(neighbour);
    return panel;
}

// A table of legs added in azimuth mode, each {point, azimuth, distance, neighbour}.
inline StringGrid TableOf(const std::vector<std::vector<std::string>>& legs) {
    StringGrid grid = NewTraverseTable();
    for (const auto& leg : legs) AddLeg(grid, AzimuthLeg(leg[0], leg[1], leg[2], leg.size() > 3 ? leg[3] : ""));
    return grid;
}

// n legs named 1..n, turning 30 degrees each, of growing lengths.
inline StringGrid TableOfLegs(int n) {
    std::vector<std::vector<std::string>> legs;
    for (int i = 1; i <= n; ++i) {
        legs.push_back({std::to_string(i), std::to_string((i * 30) % 360), std::to_string(10 * i),
                        "Vizinho " + std::to_string(i)});
    }
    return TableOf(legs);
}

}  // namespace table::testing_support
