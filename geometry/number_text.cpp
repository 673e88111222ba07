#include "geometry/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "geometry/decimal_digits.h"

namespace geometry {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid floating point value") {}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal exponent of the first significant digit of a mantissa and
// exponent that passed the syntax check; used to tell overflow from underflow.
long MagnitudeExponent(std::string_view mantissa, long exponent) {
    const size_t point = mantissa.find('.');
    const size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
    long position = static_cast<long>(integerDigits) - 1;  // exponent of the digit looked at
    for (char c : mantissa) {
        if (c == '.') continue;
        if (c != '0') return position + exponent;
        --position;
    }
    return 0;
}

// Exponent digits saturate: anything past a few thousand is out of range anyway.
long ReadExponent(std::string_view digits, bool negative) {
    long value = 0;
    for (char c : digits) value = std::min(value * 10 + (c - '0'), 1'000'000L);
    return negative ? -value : value;
}

constexpr auto kExactPowersOf10 = [] {
    std::array<Extended, 28> powers{};  // 10^27 = 2^27 * 5^27 still has an exact significand
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// Up to 19 significant digits form an exact integer M, and 10^|E| is exact up
// to 27: then M * 10^E is one correctly rounded multiplication or division.
// False when the text needs the library's general conversion.
bool FastMagnitude(std::string_view mantissa, long exponent, Extended& out) {
    std::uint64_t digits = 0;
    int significant = 0;
    long scale = exponent;
    bool afterPoint = false;
    for (char c : mantissa) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (significant == 0 && c == '0') {
            if (afterPoint) --scale;
            continue;
        }
        if (significant < 19) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++significant;
            if (afterPoint) --scale;
        } else if (c != '0') {
            return false;
        } else if (!afterPoint) {
            ++scale;
        }
    }
    if (digits == 0) {
        out = 0;
        return true;
    }
    if (scale > 27 || scale < -27) return false;
    const Extended m = static_cast<Extended>(digits);
    out = scale >= 0 ? m * kExactPowersOf10[scale] : m / kExactPowersOf10[-scale];
    return true;
}

}  // namespace

Extended ParseNumber(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    const std::string_view body = text.substr(begin, end - begin);

    size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    const size_t mantissaBegin = i;
    size_t digitCount = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++digitCount;
    bool hasPoint = false;
    if (i < body.size() && body[i] == '.') {
        hasPoint = true;
        ++i;
        while (i < body.size() && IsDigit(body[i])) ++i, ++digitCount;
    }
    if (digitCount == 0 && !hasPoint) throw ConversionError(text);
    const std::string_view mantissa = body.substr(mantissaBegin, i - mantissaBegin);

    long exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) exponentNegative = body[i++] == '-';
        const size_t exponentBegin = i;
        while (i < body.size() && IsDigit(body[i])) ++i;
        if (i == exponentBegin) throw ConversionError(text);
        exponent = ReadExponent(body.substr(exponentBegin, i - exponentBegin), exponentNegative);
    }
    if (i != body.size()) throw ConversionError(text);

    Extended magnitude = 0;  // "." and ".e5" have no digits and read as zero
    if (digitCount == 0 || FastMagnitude(mantissa, exponent, magnitude)) {
        return negative ? -magnitude : magnitude;
    }
    const char* first = body.data() + mantissaBegin;
    const auto [ptr, ec] = std::from_chars(first, body.data() + body.size(), magnitude,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (MagnitudeExponent(mantissa, exponent) >= 0) throw ConversionError(text);
        magnitude = 0;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        throw ConversionError(text);
    }
    return negative ? -magnitude : magnitude;
}

namespace {

std::string NonFiniteText(Extended value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Number texts are assembled in a fixed buffer: at most a sign, 18 integer
// digits, the point and 18 decimals, or a short exponent form.
class TextBuffer {
public:
    void Add(char c) { text_[length_++] = c; }
    void Add(const char* first, const char* last) {
        while (first != last) Add(*first++);
    }
    std::string Text() const { return std::string(text_, length_); }

private:
    char text_[48];
    size_t length_ = 0;
};

std::string ExponentText(const DecimalDigits& d, bool negative) {
    TextBuffer out;
    if (negative) out.Add('-');
    out.Add(d.digits[0]);
    if (d.count > 1) {
        out.Add('.');
        out.Add(d.digits + 1, d.digits + d.count);
    }
    out.Add('E');
    char exponent[16];
    const auto result = std::to_chars(exponent, exponent + sizeof exponent, d.exponent - 1);
    out.Add(exponent, result.ptr);
    return out.Text();
}

void AddIntegerPart(TextBuffer& out, const DecimalDigits& d) {
    if (d.exponent <= 0) {
        out.Add('0');
        return;
    }
    for (int k = 0; k < d.exponent; ++k) out.Add(d.DigitAt(k));
}

}  // namespace

std::string FormatFixed(Extended value, int precision, int decimals) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    precision = std::clamp(precision, 2, 18);
    decimals = std::clamp(decimals, 0, 18);

    DecimalDigits d = DecimalDigits::Of(value);
    if (d.count > 0) d.RoundTo(std::min(d.exponent + decimals, precision));
    const bool negative = value < 0 && d.count > 0;

    if (d.exponent > precision) return ExponentText(d, negative);
    TextBuffer out;
    if (negative) out.Add('-');
    AddIntegerPart(out, d);
    if (decimals > 0) {
        out.Add('.');
        for (int i = 0; i < decimals; ++i) out.Add(d.DigitAt(d.exponent + i));
    }
    return out.Text();
}

std::string FormatGeneral(Extended value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0) return "0";

    DecimalDigits d = DecimalDigits::Of(value);
    d.RoundTo(15);
    const bool negative = value < 0;
    if (d.exponent > 15 || d.exponent < -3) return ExponentText(d, negative);

    TextBuffer out;
    if (negative) out.Add('-');
    AddIntegerPart(out, d);
    if (d.count > d.exponent) {
        out.Add('.');
        for (int k = d.exponent; k < d.count; ++k) out.Add(d.DigitAt(k));
    }
    return out.Text();
}

}  // namespace geometry
