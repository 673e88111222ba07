// The fast decimal conversions against the library's correctly rounded ones.
// Only glibc's are: MinGW's long double conversions round inexactly, so there
// the reference is missing and the comparisons are skipped (the code compared
// is the same on both).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "geometry/decimal_digits.h"
#include "geometry/number_text.h"

namespace geometry {
namespace {

#ifdef _WIN32
#define SKIP_WITHOUT_AN_EXACT_LIBRARY() GTEST_SKIP() << "MinGW's long double conversions are not correctly rounded"
#else
#define SKIP_WITHOUT_AN_EXACT_LIBRARY() static_cast<void>(0)
#endif

std::string LibraryScientific(Extended value) {
    char buffer[40];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
    return std::string(buffer, r.ptr);
}

// The 18 digits and exponent in the library's scientific form, "d.ddd...e+XX".
std::string Scientific(const Decimal18& d) {
    const std::string digits = std::to_string(d.significand);
    std::string out = digits.substr(0, 1) + "." + digits.substr(1);
    const int e = d.exponent - 1;
    out += e < 0 ? "e-" : "e+";
    if (std::abs(e) < 10) out += '0';
    out += std::to_string(std::abs(e));
    return out;
}

void ExpectSameDigits(Extended value) {
    ASSERT_EQ(Scientific(Decimal18::Of(value)), LibraryScientific(value));
}

TEST(Decimal18, MatchesTheLibraryOverTheWholeRange) {
    SKIP_WITHOUT_AN_EXACT_LIBRARY();
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> decade(-40.0, 45.0);
    for (int i = 0; i < 200'000; ++i) {
        // A random significand of full width at a random magnitude.
        const Extended magnitude = std::pow(10.0L, static_cast<Extended>(decade(random)));
        int e = 0;
        std::frexp(magnitude, &e);
        const Extended value = std::ldexp(static_cast<Extended>(random() | (1ULL << 63)), e - 64);
        ExpectSameDigits(value);
    }
}

TEST(Decimal18, MatchesTheLibraryOnTiesAndBoundaries) {
    SKIP_WITHOUT_AN_EXACT_LIBRARY();
    const Extended cases[] = {
        123456789012345678.5L, 123456789012345677.5L,       // exact ties below 10^18: to even
        1000000000000000005.0L, 1000000000000000015.0L,     // exact ties above 10^18
        999999999999999999.5L, 9999999999999999995.0L,      // ties that carry to the next power
        1e17L, 1e18L, 1e19L, 1e-20L, 1e-21L, 1e38L, 1e39L, 0.1L, 0.5L, 1, 45.3015L,
        std::numeric_limits<Extended>::min(), std::numeric_limits<Extended>::denorm_min(),
        std::numeric_limits<Extended>::max(), 18446744073709551615.0L};
    for (Extended value : cases) ExpectSameDigits(value);
    for (int p = -70; p <= 130; ++p) {
        ExpectSameDigits(std::ldexp(1.0L, p));
        ExpectSameDigits(std::pow(10.0L, static_cast<Extended>(p) / 3));
    }
}

TEST(ParseNumber, MatchesTheLibraryOnRandomTexts) {
    SKIP_WITHOUT_AN_EXACT_LIBRARY();
    std::mt19937_64 random(42);
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        const int digitCount = 1 + static_cast<int>(random() % 22);
        const int point = static_cast<int>(random() % (digitCount + 1));
        for (int k = 0; k < digitCount; ++k) {
            if (k == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 80) - 40);
        Extended expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(ParseNumber(text), expected) << text;
    }
}

}  // namespace
}  // namespace geometry
