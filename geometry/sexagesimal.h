#pragma once

#include <string>
#include <string_view>

#include "geometry/extended.h"

namespace geometry {

// Angles are shown as DMS text ddd.MMSS: whole degrees, minutes in decimals 1
// and 2, seconds in decimals 3 and 4, fractions of a second after them.

// DMS text to decimal degrees. Never fails: a text that is no number gives 0.
// Minutes and seconds of 60 or more simply add up (45.7000 is 46.1666...).
Extended DmsToDegrees(std::string_view text);

// A number of decimals of a DMS text, named at the call so that it cannot be
// passed for the angle or the angle for it.
struct Decimals {
    explicit constexpr Decimals(int count) : count(count) {}
    int count;
};

// Four decimals: whole seconds, as the system always writes angles.
inline constexpr Decimals kWholeSeconds{4};

// Decimal degrees to DMS text with the given number of decimals. Seconds that
// would show as 60 carry into the minutes, and 60 minutes into the degrees.
std::string DegreesToDms(Extended degrees, Decimals decimals);

}  // namespace geometry
