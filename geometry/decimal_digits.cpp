#include "geometry/decimal_digits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace geometry {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kTen17 = 100'000'000'000'000'000ULL;
constexpr u64 kTen18 = 1'000'000'000'000'000'000ULL;

constexpr auto kPowersOf10 = [] {
    std::array<u128, 39> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The exact binary form of a positive finite value: value = significand * 2^exponent,
// with the significand's top bit set.
struct Binary {
    u64 significand;
    int exponent;
};

// 10^-22 .. 10^39 to the nearest extended value, for estimating magnitudes.
const auto kNearPowersOf10 = [] {
    std::array<Extended, 62> powers{};
    for (int i = 0; i < 62; ++i) powers[i] = std::pow(Extended{10}, i - 22);
    return powers;
}();

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Reads the x87 extended format directly: 64-bit significand with its explicit
// integer bit, then 15 bits of biased exponent. Subnormals are left to the
// library (their top bit is clear).
bool Decompose(Extended value, Binary& b) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::memcpy(&b.significand, bytes, 8);
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    b.exponent = biased - 16383 - 63;
    return (b.significand >> 63) != 0;
}

// floor(value * 10^k) rounded to nearest with ties to even, computed exactly.
// Returns false where the operands leave the ranges handled here.
bool ScaledRounded(const Binary& b, int k, u64& out) {
    if (k >= 0) {
        // m * 10^k / 2^p with p = -exponent: a product of at most 191 bits
        // shifted right, the remainder decided by the bits shifted out.
        if (k > 38 || b.exponent >= 0 || b.exponent < -190) return false;
        const int p = -b.exponent;
        const u128 power = kPowersOf10[k];
        const u128 low = static_cast<u128>(b.significand) * static_cast<u64>(power);
        const u128 high = static_cast<u128>(b.significand) * static_cast<u64>(power >> 64);
        const u128 middle = (low >> 64) + static_cast<u64>(high);
        const u64 words[4] = {static_cast<u64>(low), static_cast<u64>(middle),
                              static_cast<u64>(high >> 64) + static_cast<u64>(middle >> 64), 0};
        auto bit = [&](int i) { return (words[i / 64] >> (i % 64)) & 1; };
        const int word = p / 64;
        const int shift = p % 64;
        const u128 above = (static_cast<u128>(words[word + 1]) << 64) | words[word];
        const u128 quotient = (above >> shift) |
                              (word + 2 < 4 && shift > 0 ? static_cast<u128>(words[word + 2]) << (128 - shift) : 0);
        if (quotient >> 64) return false;
        u64 n = static_cast<u64>(quotient);
        const bool half = bit(p - 1);
        bool below = false;
        for (int i = 0; i < (p - 1) / 64 && !below; ++i) below = words[i] != 0;
        const int rest = (p - 1) % 64;
        if (!below && rest > 0) below = (words[(p - 1) / 64] & ((u64{1} << rest) - 1)) != 0;
        if (half && (below || (n & 1))) ++n;
        out = n;
        return true;
    }
    // m * 2^exponent / 10^j, for values up to 2^127.
    const int j = -k;
    if (j > 30 || b.exponent > 63 || b.exponent < -8) return false;
    const u128 numerator = static_cast<u128>(b.significand) << (b.exponent > 0 ? b.exponent : 0);
    const u128 denominator = kPowersOf10[j] << (b.exponent < 0 ? -b.exponent : 0);
    const u128 quotient = numerator / denominator;
    const u128 remainder = numerator % denominator;
    if (quotient >> 64) return false;
    u64 n = static_cast<u64>(quotient);
    const u128 twice = remainder << 1;
    if (twice > denominator || (twice == denominator && (n & 1))) ++n;
    out = n;
    return true;
}

// 18 digits by exact integer arithmetic; false when the value lies outside
// about 1e-21 .. 1e38, which the library's conversion then covers.
bool FastDecimal18(Extended magnitude, Decimal18& d) {
    Binary b;
    if (!Decompose(magnitude, b)) return false;
    const int binaryExponent = b.exponent + 63;                  // floor(log2(magnitude))
    int decimalExponent = (binaryExponent * 78913) >> 18;        // floor(log10), or one below
    if (decimalExponent >= -22 && decimalExponent < 39 && magnitude >= kNearPowersOf10[decimalExponent + 23]) {
        ++decimalExponent;  // the estimate corrected cheaply; the loop below settles the rare rest
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 17 - decimalExponent;
        u64 n = 0;
        if (!ScaledRounded(b, k, n)) return false;
        // A wrong estimate shows as a 19- or 17-digit result. A value that rounds
        // up to 10^18 is also taken one power lower, where it rounds to 10^17:
        // the same digits and exponent.
        if (n >= kTen18) {
            ++decimalExponent;
            continue;
        }
        if (n < kTen17) {
            --decimalExponent;
            continue;
        }
        d.significand = n;
        d.exponent = 18 - k;
        return true;
    }
    return false;
}

Decimal18 LibraryDecimal18(Extended magnitude) {
    // Scientific form with 17 decimals, "d.ddddddddddddddddde+XX": correctly
    // rounded from the exact binary value, and independent of the locale.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, 17);
    Decimal18 d;
    d.significand = static_cast<u64>(buffer[0] - '0');
    for (int i = 2; i < 19; ++i) d.significand = d.significand * 10 + static_cast<u64>(buffer[i] - '0');
    int exponent = 0;
    for (const char* p = buffer + 21; p < result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    if (buffer[20] == '-') exponent = -exponent;
    d.exponent = exponent + 1;
    return d;
}

// Writes the `count` digits of value (which has no more) into out.
void WriteDigits(char* out, u64 value, int count) {
    int i = count;
    while (i >= 2) {
        i -= 2;
        std::memcpy(out + i, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (i == 1) out[0] = static_cast<char>('0' + value);
}

// Drops trailing zero digits, largest steps first. The divisors are constants
// so that no division instruction is needed.
void StripTrailingZeros(u64& value, int& count) {
    while (count > 8 && value % 100'000'000 == 0) value /= 100'000'000, count -= 8;
    while (count > 4 && value % 10'000 == 0) value /= 10'000, count -= 4;
    while (count > 2 && value % 100 == 0) value /= 100, count -= 2;
    while (count > 1 && value % 10 == 0) value /= 10, count -= 1;
}

// value / 10^D and value % 10^D for each D, each with a constant divisor.
struct QuotientAndRemainder {
    u64 quotient;
    u64 remainder;
};

template <size_t D>
QuotientAndRemainder DivideByPowerOf10(u64 value) {
    constexpr u64 divisor = static_cast<u64>(kPowersOf10[D]);
    return {value / divisor, value % divisor};
}

template <size_t... D>
constexpr auto DividersByPowersOf10(std::index_sequence<D...>) {
    return std::array<QuotientAndRemainder (*)(u64), sizeof...(D)>{&DivideByPowerOf10<D>...};
}

constexpr auto kDivideByPowerOf10 = DividersByPowersOf10(std::make_index_sequence<19>());

}  // namespace

Decimal18 Decimal18::Of(Extended value) {
    if (value == 0) return {};
    const Extended magnitude = std::fabs(value);
    Decimal18 d;
    if (!FastDecimal18(magnitude, d)) d = LibraryDecimal18(magnitude);
    return d;
}

DecimalDigits DecimalDigits::Rounded(const Decimal18& exact, int n) {
    DecimalDigits d;
    if (exact.significand == 0 || n < 0) return d;
    n = n < 18 ? n : 18;
    const auto [quotient, remainder] = kDivideByPowerOf10[static_cast<size_t>(18 - n)](exact.significand);
    u64 kept = quotient;
    int exponent = exact.exponent;
    if (n < 18 && remainder >= static_cast<u64>(kPowersOf10[18 - n]) / 2) ++kept;  // first dropped digit 5 or more
    int count = n;
    if (kept == static_cast<u64>(kPowersOf10[n])) {  // carry out of the first digit
        kept = 1;
        count = 1;
        ++exponent;
    }
    if (kept == 0) return d;
    StripTrailingZeros(kept, count);
    WriteDigits(d.digits, kept, count);
    d.count = count;
    d.exponent = exponent;
    return d;
}

}  // namespace geometry
