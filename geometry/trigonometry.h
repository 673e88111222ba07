#pragma once

#include <cmath>

#include "geometry/extended.h"

namespace geometry {

struct SineCosine {
    Extended sine;
    Extended cosine;
};

// Sine and cosine of an angle in radians, by the x87 FSINCOS instruction:
// one instruction instead of the C library's multi-precision argument
// reduction, and the same result on every x86-64 platform the program is
// built for. Arguments the instruction cannot take (2^62 and beyond, or not
// finite) go to the C library. Inline, so that the angle and its sine and
// cosine stay in the x87 registers rather than pass through memory.
inline SineCosine SinCos(Extended radians) {
    constexpr Extended kLargestReducible = 4611686018427387904.0L;  // 2^62
    if (!(std::fabs(radians) < kLargestReducible)) return {std::sin(radians), std::cos(radians)};
    Extended sine;
    Extended cosine;
    asm("fsincos" : "=t"(cosine), "=u"(sine) : "0"(radians));
    return {sine, cosine};
}

}  // namespace geometry
