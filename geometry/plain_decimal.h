#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "geometry/extended.h"

namespace geometry {

// The number readers' quick path; not part of the public interface.

// 10^0 .. 10^18: the place values of a plain decimal's digits.
inline constexpr auto kWholePowersOf10 = [] {
    std::array<std::uint64_t, 19> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// A number as the table's cells hold it, [spaces][+|-]digits[.digits][spaces]
// with at least one and at most 18 digits in all: read as exact integers in
// one pass. Its nearest extended value has the same 18 significant digits
// again (10^18 < 2^63), so the general readers find exactly these digits in it.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t whole = 0;     // the digits before the point
    std::uint64_t fraction = 0;  // the digits after it, as one integer
    int fractionDigits = 0;
};

// The text as a plain decimal; nothing for any other text, which the general
// readers then take, errors included.
std::optional<PlainDecimal> ReadPlainDecimal(std::string_view text);

// What ParseNumber and DmsToDegrees give for a plain decimal's text.
Extended PlainNumber(const PlainDecimal& plain);
Extended PlainDmsToDegrees(const PlainDecimal& plain);

// ParseNumber and DmsToDegrees without the quick path, for any text.
Extended GeneralParseNumber(std::string_view text);
Extended GeneralDmsToDegrees(std::string_view text);

}  // namespace geometry
