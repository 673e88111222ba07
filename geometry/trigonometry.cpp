#include "geometry/trigonometry.h"

#include <cmath>

namespace geometry {

SineCosine SinCos(Extended radians) {
    constexpr Extended kLargestReducible = 4611686018427387904.0L;  // 2^62
    if (!(std::fabs(radians) < kLargestReducible)) return {std::sin(radians), std::cos(radians)};
    Extended sine;
    Extended cosine;
    asm("fsincos" : "=t"(cosine), "=u"(sine) : "0"(radians));
    return {sine, cosine};
}

}  // namespace geometry
