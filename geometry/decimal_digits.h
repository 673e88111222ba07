#pragma once

#include <cstdint>

#include "geometry/extended.h"

namespace geometry {

// The number writers' decimal forms; not part of the public interface.

// |value| to exactly 18 significant digits, rounded to nearest with ties to
// even: |value| ~ 0.d1d2...d18 x 10^exponent, where significand is the
// integer d1d2...d18 (10^17 <= significand < 10^18). Zero has significand 0
// and exponent 0. Finite values only.
struct Decimal18 {
    std::uint64_t significand = 0;
    int exponent = 0;

    static Decimal18 Of(Extended value);
};

// The first n of those 18 digits, rounded half away from zero on the first
// digit dropped, without trailing zeros: value ~ 0.d1...dcount x 10^exponent.
// A carry out of the first digit gives the single digit 1 one decade up;
// n < 0, or nothing left, gives zero (no digits, exponent 0).
struct DecimalDigits {
    char digits[18];
    int count = 0;
    int exponent = 0;

    static DecimalDigits Rounded(const Decimal18& exact, int n);

    // Digit k counted from the first significant one; '0' outside the digits.
    char DigitAt(int k) const { return k >= 0 && k < count ? digits[k] : '0'; }
};

}  // namespace geometry
