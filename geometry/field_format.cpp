#include "geometry/field_format.h"

#include <algorithm>

#include "geometry/number_text.h"
#include "text/ascii.h"

namespace geometry {

namespace {

constexpr std::string_view kInvalidField = "********";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
using ascii::IsDigit;
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterCount(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(),
                                             [](char c) { return !IsContinuationByte(c); }));
}

void CutToWidth(std::string& s, size_t width) {
    size_t characters = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuationByte(s[i])) continue;
        if (characters == width) {
            s.resize(i);
            return;
        }
        ++characters;
    }
}

void FillRight(std::string& s, size_t width) {
    const size_t length = CharacterCount(s);
    if (length < width) s.append(width - length, ' ');
}

void FillLeft(std::string& s, size_t width) {
    const size_t length = CharacterCount(s);
    if (length < width) s.insert(0, width - length, ' ');
}

// [+|-] then digits with at most one "." (at least one character), then an
// optional exponent E|e [+|-] digits, and nothing else.
bool IsPlainNumber(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t mantissaBegin = i;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] == '.' && !point) {
            point = true;
        } else if (!IsDigit(s[i])) {
            break;
        }
    }
    if (i == mantissaBegin) return false;
    if (i == s.size()) return true;
    if (s[i] != 'E' && s[i] != 'e') return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exponentBegin = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i > exponentBegin && i == s.size();
}

std::string NumberText(std::string_view s, int decimals) {
    Extended value = 0;
    try {
        value = ParseNumber(s);
    } catch (const ConversionError&) {
        value = 0;
    }
    return FormatFixed(value, 15, decimals);
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string FormatField(std::string_view text, int width, Alignment alignment, int decimals) {
    const size_t fieldWidth = static_cast<size_t>(std::max(width, 0));
    const bool numberField = decimals > 0;
    const std::string_view value = TrimBlanks(text);
    if (numberField && value == "-") return "*";

    std::string s;
    if (value.empty() || value.front() == '*') {
        s.assign(fieldWidth, numberField ? '*' : ' ');
    } else {
        s = numberField ? NumberText(value, decimals) : std::string(value);
        if (alignment == Alignment::Left) FillRight(s, fieldWidth);
        if (alignment == Alignment::RightZeroWhenInvalid) FillLeft(s, fieldWidth);
    }
    CutToWidth(s, fieldWidth);

    if (decimals == 4 && !IsPlainNumber(TrimBlanks(s))) s = kInvalidField;
    if (alignment == Alignment::Left) FillRight(s, fieldWidth);
    if (alignment == Alignment::UnfilledZeroWhenInvalid && s == kInvalidField) s = "0.0000  ";
    if (alignment == Alignment::RightZeroWhenInvalid && s == kInvalidField) {
        s = numberField ? "0." + std::string(static_cast<size_t>(std::min(decimals, 18)), '0') : "";
        FillLeft(s, fieldWidth);
    }
    return s;
}

}  // namespace geometry

