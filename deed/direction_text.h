#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "deed/reader.h"

namespace deed {

// A leg's direction as a person reads and corrects it: 45°31'07" for an
// azimuth, 45°30'15" NE for a bearing, 12°30'00" D for a deflection; the
// seconds keep the decimals the value has (up to two, decimal comma).
std::string DirectionText(const Direction& direction);

// The direction in that form, the letters in either case and SW, NW for SO,
// NO; degrees, minutes and seconds separated by anything that is not a digit.
// None for anything else, or minutes or seconds of 60 or more.
std::optional<Direction> ParseDirectionText(std::string_view text);

}  // namespace deed
