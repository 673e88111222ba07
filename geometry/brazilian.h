#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geometry/extended.h"

// Numbers and angles as Brazilian texts write them, for every layer that
// reads or writes them: the memorial reader, the dialogs and the reports.
namespace geometry {

// A number read from Brazilian text, and whether its separators leave a
// doubt: "48.125" is read as 48125 (a single dot before three digits groups
// thousands, as in Brazil) but could be a decimal point.
struct BrazilianNumber {
    Extended value = 0;
    bool thousandsOrDecimal = false;

    bool operator==(const BrazilianNumber&) const = default;
};

// Reads [-]digits with '.' and ',' between them: "1.517,75" and
// "7.749.936,42" with thousands dots and a decimal comma, "110,54", "110.54"
// and "1234.567" with a decimal point, "512,541.226" the English way (of two
// marks the later is the decimal one), "1.517" and "1.234.567" in thousands
// (a first group of one to three digits that does not start with 0, then
// groups of three), "0.050" a decimal. None for groups that are not those of
// a number ("1.51,75", "1,2,3", "1.234.56"), a leading or trailing mark, or
// anything else.
std::optional<BrazilianNumber> ReadBrazilianNumber(std::string_view text);

// A number as a person types it in a box: ReadBrazilianNumber's forms with
// spaces around, and ".500"; the value alone.
std::optional<Extended> ParseBrazilian(std::string_view text);

// "7.994,79": thousands dot and decimal comma, rounded half away from zero
// to `decimals`; a value that rounds to zero has no sign.
std::string FormatBrazilian(Extended value, int decimals);

// 349°22'37" for 349.37685: degrees, minutes and seconds rounded to the
// whole second with carry; a trace short of a whole turn is 0°00'00".
std::string AzimuthText(Extended degrees);

}  // namespace geometry
