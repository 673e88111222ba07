#include "geometry/sexagesimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/decimal_digits.h"
#include "geometry/number_text.h"
#include "geometry/plain_decimal.h"

namespace geometry {

namespace {

std::uint64_t DigitValue(const DecimalDigits& d, int k) {
    return static_cast<std::uint64_t>(d.DigitAt(k) - '0');
}

// Whole degrees, minutes and the digits of the seconds (whole seconds and 14
// decimals) as decimal degrees. The seconds are one exact integer divided
// once, which is the correctly rounded reading.
Extended DegreesOf(std::uint64_t degrees, std::uint64_t minutes, std::uint64_t secondDigits) {
    const Extended seconds = static_cast<Extended>(secondDigits) / 1e14L;
    return static_cast<Extended>(degrees) + seconds / 3600 + static_cast<Extended>(minutes) / 60;
}

}  // namespace

Extended DmsToDegrees(std::string_view text) {
    if (const std::optional<PlainDecimal> plain = ReadPlainDecimal(text)) return PlainDmsToDegrees(*plain);
    return GeneralDmsToDegrees(text);
}

Extended PlainDmsToDegrees(const PlainDecimal& plain) {
    if (plain.whole == 0 && plain.fraction == 0) return 0;
    // The decimals as 18 digits, the missing ones zeros: two of minutes, then the seconds'.
    constexpr std::uint64_t kSecondsPlace = kWholePowersOf10[16];
    const std::uint64_t decimals = plain.fraction * kWholePowersOf10[static_cast<size_t>(18 - plain.fractionDigits)];
    const Extended result = DegreesOf(plain.whole, decimals / kSecondsPlace, decimals % kSecondsPlace);
    return plain.negative ? -result : result;
}

Extended GeneralDmsToDegrees(std::string_view text) {
    Extended v = 0;
    try {
        v = GeneralParseNumber(text);
    } catch (const ConversionError&) {
        return 0;
    }
    if (v == 0) return 0;

    // The magnitude with 18 decimals (at most 18 significant digits) gives back
    // the decimals as typed and the missing ones as zeros. Minutes and seconds
    // are read by decimal position, so degrees of any number of digits keep them.
    const Decimal18 exact = Decimal18::Of(v);
    const DecimalDigits d = DecimalDigits::Rounded(exact, std::min(exact.exponent + 18, 18));
    Extended result = 0;
    if (d.exponent > 18) {
        result = std::fabs(v);  // 10^18 degrees and more: no decimals left to read
    } else {
        std::uint64_t degrees = 0;
        for (int k = 0; k < d.exponent; ++k) degrees = degrees * 10 + DigitValue(d, k);
        const int firstDecimal = d.exponent;
        const std::uint64_t minutes = DigitValue(d, firstDecimal) * 10 + DigitValue(d, firstDecimal + 1);
        // Decimals 3 and 4 are whole seconds, the rest their fraction.
        std::uint64_t secondDigits = 0;
        for (int i = 2; i < 18; ++i) secondDigits = secondDigits * 10 + DigitValue(d, firstDecimal + i);
        result = DegreesOf(degrees, minutes, secondDigits);
    }
    return v < 0 ? -result : result;
}

std::string DegreesToDms(Extended degrees, Decimals decimals) {
    Extended a = std::fabs(degrees);
    const Extended minutesWithFraction = (a - std::trunc(a)) * 3600 / 60;
    Extended seconds = (minutesWithFraction - std::trunc(minutesWithFraction)) * 60 / 10000;
    Extended minutes = std::trunc(minutesWithFraction) / 100;

    // Seconds that would be written as 60 become the next minute, and 60
    // minutes the next degree.
    const Extended secondsCarry = decimals.count <= 4 ? 0.005949999L : 0.005999999L;
    if (seconds > secondsCarry) {
        seconds = 0;
        minutes = minutes + 0.01L;
    }
    if (minutes > 0.5999999L) {
        minutes = 0;
        a = a + 1;
    }
    Extended packed = std::trunc(a) + minutes + seconds;
    if (degrees < 0) packed = -packed;
    return FormatFixed(packed, 18, decimals.count);
}

}  // namespace geometry
