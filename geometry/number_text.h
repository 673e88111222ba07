#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "geometry/extended.h"

namespace geometry {

// Raised when a text is not a number; what() is
// "'<text>' is not a valid floating point value".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// Reads [spaces][+|-]digits[.digits][(E|e)[+|-]digits][spaces], with at least
// one digit or the point before the exponent. "." is the only decimal mark,
// whatever the process locale. Throws ConversionError otherwise, and for a
// magnitude beyond the extended range; a magnitude below it reads as zero.
Extended ParseNumber(std::string_view text);

// A whole number: [spaces][+|-]digits and nothing after them, within 32 bits;
// nothing when the text is not one.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// Fixed-point text with exactly `decimals` digits after the point and at most
// `precision` (2..18) significant digits, rounded half away from zero on the
// value's 18-digit decimal form. Switches to exponent form ("1.5E20") when the
// integer part needs more digits than the precision.
std::string FormatFixed(Extended value, int precision, int decimals);

// Shortest text of up to 15 significant digits: "1234.5", "0.0001", "1E-5".
std::string FormatGeneral(Extended value);

}  // namespace geometry
