#pragma once

#include <string>

#include "table/traverse.h"

// The traverses the benchmarks time: azimuth legs of 10 to 99 m turning by
// 37° from one to the next, with a few dozen neighbours.
namespace bench {

inline table::EntryPanel LegPanel(int i) {
    table::EntryPanel panel;
    panel.angleMode = table::AngleMode::Azimuth;
    panel.pointName = std::to_string(i + 1);
    panel.angle = std::to_string((i * 37) % 360) + ".2515";
    panel.distance = std::to_string(10 + i % 90) + ".375";
    panel.neighbour = "Lote " + std::to_string(i % 50);
    return panel;
}

// A table of `count` legs, from LegPanel(first) on.
inline table::StringGrid TableOfLegs(int count, int first = 0) {
    table::StringGrid grid = table::NewTraverseTable();
    for (int i = first; i < first + count; ++i) table::AddLeg(grid, LegPanel(i));
    return grid;
}

}  // namespace bench
