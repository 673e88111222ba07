#pragma once

#include <string>

#include "geometry/directions.h"
#include "memorial/reader.h"

namespace memorial::testing_support {

// A bearing's quadrant ("NE", "SO") or a deflection's side ("D", "E"); none for an azimuth.
inline std::string Letters(const Direction& direction) {
    switch (direction.kind) {
        case DirectionKind::Bearing: return std::string(geometry::QuadrantLetters(direction.quadrant));
        case DirectionKind::Deflection: return std::string(geometry::SideLetter(direction.side));
        case DirectionKind::Azimuth: break;
    }
    return "";
}

}  // namespace memorial::testing_support
