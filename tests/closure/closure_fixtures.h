#pragma once

#include <string>
#include <vector>

#include "table/string_grid.h"
#include "table/traverse.h"

namespace closure::testing_support {

struct LegText {
    std::string azimuth;  // DMS text
    std::string distance;
};

// A traverse table holding the legs as typed, points named 1..n, no
// coordinates: the closure reads distances and azimuths alone.
inline table::StringGrid TableOf(const std::vector<LegText>& legs) {
    table::StringGrid grid = table::NewTraverseTable();
    grid.SetRowCount(static_cast<int>(legs.size()) + 2);
    for (size_t i = 0; i < legs.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.SetCell(table::kPoint, row, std::to_string(row));
        grid.SetCell(table::kDistance, row, legs[i].distance);
        grid.SetCell(table::kAzimuth, row, legs[i].azimuth);
        grid.SetCell(table::kNeighbour, row, "Vizinho " + std::to_string(row));
    }
    return grid;
}

// The four legs worked by hand: 45°30'15" 100.00, 135°20'40" 80.00,
// 225°35'10" 100.05, 315°25'30" 79.95.
inline table::StringGrid WorkedTable() {
    return TableOf({{"45.3015", "100.00"}, {"135.2040", "80.00"}, {"225.3510", "100.05"}, {"315.2530", "79.95"}});
}

}  // namespace closure::testing_support
