#pragma once

#include <limits>

namespace geometry {

// Every angle, distance and coordinate is computed in x87 extended precision.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit format with a 64-bit significand");

inline constexpr Extended kPi = 3.1415926535897932385L;

}  // namespace geometry
