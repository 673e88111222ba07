#pragma once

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
// finite) go to the C library.
SineCosine SinCos(Extended radians);

}  // namespace geometry
