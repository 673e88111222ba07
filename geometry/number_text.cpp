#include "geometry/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "geometry/decimal_digits.h"
#include "geometry/plain_decimal.h"
#include "text/ascii.h"

namespace geometry {

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid floating point value") {}

namespace {

using ascii::IsDigit;

constexpr auto kExactPowersOf10 = [] {
    std::array<Extended, 28> powers{};  // 10^27 = 2^27 * 5^27 still has an exact significand
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The mantissa's digits as they are read: up to 19 significant digits form an
// exact integer, and `scale` is the power of ten that it stands for.
class MantissaDigits {
public:
    void Add(char c, bool afterPoint) {
        ++count_;
        if (significant_ == 0 && c == '0') {  // leading zeros only move the point
            if (afterPoint) --scale_;
            return;
        }
        if (significant_ < 19) {
            value_ = value_ * 10 + static_cast<std::uint64_t>(c - '0');
            ++significant_;
            if (afterPoint) --scale_;
            return;
        }
        if (c != '0') exact_ = false;  // dropped: only the library can round it
        if (!afterPoint) ++scale_;
    }

    size_t Count() const { return count_; }

    // M * 10^E as one correctly rounded multiplication or division, when the
    // digits were all kept and 10^|E| is exact; false otherwise.
    bool Value(long exponent, Extended& out) const {
        if (value_ == 0) {
            out = 0;
            return true;
        }
        const long e = scale_ + exponent;
        if (!exact_ || e > 27 || e < -27) return false;
        const Extended m = static_cast<Extended>(value_);
        out = e >= 0 ? m * kExactPowersOf10[e] : m / kExactPowersOf10[-e];
        return true;
    }

    // The decimal exponent of the first significant digit; tells overflow
    // from underflow when the value is beyond the extended range.
    long MagnitudeExponent(long exponent) const { return significant_ - 1 + scale_ + exponent; }

private:
    std::uint64_t value_ = 0;
    int significant_ = 0;
    long scale_ = 0;
    size_t count_ = 0;
    bool exact_ = true;
};

// Exponent digits saturate: anything past a few thousand is out of range anyway.
long ReadExponent(std::string_view digits, bool negative) {
    long value = 0;
    for (char c : digits) value = std::min(value * 10 + (c - '0'), 1'000'000L);
    return negative ? -value : value;
}

}  // namespace

std::optional<PlainDecimal> ReadPlainDecimal(std::string_view text) {
    constexpr int kMostDigits = 18;
    size_t i = 0;
    size_t end = text.size();
    while (i < end && text[i] == ' ') ++i;
    while (end > i && text[end - 1] == ' ') --end;
    PlainDecimal plain;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain.negative = text[i++] == '-';
    // One loop over digits and point alike, which branches least. Past 18
    // digits the integer may wrap; such a text is not plain anyway.
    std::uint64_t digits = 0;
    int count = 0;
    int wholeDigits = -1;  // until the point
    for (; i < end; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit < 10) {
            digits = digits * 10 + digit;
            ++count;
        } else if (text[i] == '.' && wholeDigits < 0) {
            wholeDigits = count;
            plain.whole = digits;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || count > kMostDigits) return std::nullopt;
    if (wholeDigits < 0) {
        plain.whole = digits;
    } else {
        plain.fractionDigits = count - wholeDigits;
        plain.fraction = digits - plain.whole * kWholePowersOf10[static_cast<size_t>(plain.fractionDigits)];
    }
    return plain;
}

Extended PlainNumber(const PlainDecimal& plain) {
    // The digits as one integer divided once by an exact power of ten, as the
    // general path reads them.
    const size_t decimals = static_cast<size_t>(plain.fractionDigits);
    const Extended digits = static_cast<Extended>(plain.whole * kWholePowersOf10[decimals] + plain.fraction);
    const Extended magnitude = decimals == 0 ? digits : digits / kExactPowersOf10[decimals];
    return plain.negative ? -magnitude : magnitude;
}

Extended ParseNumber(std::string_view text) {
    if (const std::optional<PlainDecimal> plain = ReadPlainDecimal(text)) return PlainNumber(*plain);
    return GeneralParseNumber(text);
}

Extended GeneralParseNumber(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    const std::string_view body = text.substr(begin, end - begin);

    size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    const size_t unsignedBegin = i;
    MantissaDigits digits;
    while (i < body.size() && IsDigit(body[i])) digits.Add(body[i++], false);
    bool hasPoint = false;
    if (i < body.size() && body[i] == '.') {
        hasPoint = true;
        ++i;
        while (i < body.size() && IsDigit(body[i])) digits.Add(body[i++], true);
    }
    if (digits.Count() == 0 && !hasPoint) throw ConversionError(text);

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
    if (digits.Count() == 0 || digits.Value(exponent, magnitude)) return negative ? -magnitude : magnitude;

    const auto [ptr, ec] = std::from_chars(body.data() + unsignedBegin, body.data() + body.size(), magnitude,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (digits.MagnitudeExponent(exponent) >= 0) throw ConversionError(text);
        magnitude = 0;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        throw ConversionError(text);
    }
    return negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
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

    const Decimal18 exact = Decimal18::Of(value);
    const DecimalDigits d = DecimalDigits::Rounded(exact, std::min(exact.exponent + decimals, precision));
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

    const DecimalDigits d = DecimalDigits::Rounded(Decimal18::Of(value), 15);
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
