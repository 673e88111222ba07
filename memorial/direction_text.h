#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "memorial/reader.h"

namespace memorial {

// A leg's direction as a person reads and corrects it: 45°31'07" for an
// azimuth, 45°30'15" NE for a bearing, 12°30'00" D for a deflection, in whole
// seconds as the table takes it.
std::string DirectionText(const Direction& direction);

// The direction in that form, the letters in either case and SW, NW for SO,
// NO; degrees, minutes and seconds separated by anything that is not a digit,
// or one number in the table's form (45.3015 for 45°30'15"). None for
// anything else, minutes or seconds of 60 or more, a bearing over 90° or an
// azimuth or deflection of 360° or more.
std::optional<Direction> ParseDirectionText(std::string_view text);

}  // namespace memorial
