#pragma once

#include "geometry/extended.h"

namespace geometry {

// A finite magnitude as at most 18 significant decimal digits d1 d2 ... and a
// decimal exponent: value = 0.d1d2... x 10^exponent. Zero has no digits and
// exponent 0. Used by the number writers; not part of the public interface.
struct DecimalDigits {
    char digits[18];
    int count = 0;
    int exponent = 0;

    // |value| to exactly 18 significant digits, rounded to nearest, ties to even.
    static DecimalDigits Of(Extended value);

    // Keeps the first n digits, rounding half away from zero on the first digit
    // dropped, and drops trailing zeros. n < 0 leaves zero.
    void RoundTo(int n);

    // Digit k counted from the first significant one; '0' outside the digits.
    char DigitAt(int k) const { return k >= 0 && k < count ? digits[k] : '0'; }
};

}  // namespace geometry
