#include "geometry/brazilian.h"

#include <algorithm>

#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "text/ascii.h"

namespace geometry {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), ascii::IsDigit);
}

// Digits grouped by `mark` in thousands: a first group of one to three
// digits, then groups of exactly three. The digits alone, or none.
std::optional<std::string> Thousands(std::string_view text, char mark) {
    std::string digits;
    size_t group = 0;
    bool firstGroup = true;
    for (const char c : text) {
        if (c == mark) {
            if (group == 0 || group > 3 || (!firstGroup && group != 3)) return std::nullopt;
            firstGroup = false;
            group = 0;
            continue;
        }
        if (!ascii::IsDigit(c)) return std::nullopt;
        digits += c;
        ++group;
    }
    if (group == 0 || (!firstGroup && group != 3)) return std::nullopt;
    return digits;
}

// The whole part grouped by `thousands` and the decimals after `decimal`,
// as the decimal text ParseNumber reads.
std::optional<std::string> Canonical(std::string_view text, char thousands, char decimal) {
    const size_t point = text.find(decimal);
    const std::optional<std::string> digits = Thousands(text.substr(0, point), thousands);
    if (!digits) return std::nullopt;
    if (point == std::string_view::npos) return digits;
    const std::string_view fraction = text.substr(point + 1);
    if (!AllDigits(fraction)) return std::nullopt;
    return *digits + "." + std::string(fraction);
}

// A single dot before exactly three digits, after a first group of one to
// three digits not starting with 0: thousands by the Brazilian rule.
bool SingleDotGroupsThousands(std::string_view text) {
    const size_t point = text.find('.');
    return text.size() - point - 1 == 3 && point >= 1 && point <= 3 && text[0] != '0';
}

}  // namespace

std::optional<BrazilianNumber> ReadBrazilianNumber(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const size_t dots = static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
    const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    std::optional<std::string> canonical;
    bool thousandsOrDecimal = false;
    if (dots > 0 && commas > 0) {
        canonical = text.rfind(',') > text.rfind('.') ? Canonical(text, '.', ',') : Canonical(text, ',', '.');
    } else if (commas > 0) {
        if (commas == 1) canonical = Canonical(text, '.', ',');
    } else if (dots == 1) {
        thousandsOrDecimal = SingleDotGroupsThousands(text);
        canonical = thousandsOrDecimal ? Canonical(text, '.', ',') : Canonical(text, ',', '.');
    } else {
        canonical = Canonical(text, '.', ',');
    }
    if (!canonical) return std::nullopt;
    try {
        const Extended value = ParseNumber(*canonical);
        return BrazilianNumber{negative ? -value : value, thousandsOrDecimal};
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<Extended> ParseBrazilian(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string number(text);
    const size_t digitsFrom = number.starts_with('-') ? 1 : 0;
    if (number.compare(digitsFrom, 1, ".") == 0) number.insert(digitsFrom, "0");  // ".500"
    const std::optional<BrazilianNumber> read = ReadBrazilianNumber(number);
    if (!read) return std::nullopt;
    return read->value;
}

std::string FormatBrazilian(Extended value, int decimals) {
    const std::string fixed = FormatFixed(value, 18, decimals);
    const size_t digitsFrom = fixed.starts_with('-') ? 1 : 0;
    const size_t digitsTo = std::min(fixed.find_first_not_of("0123456789", digitsFrom), fixed.size());
    std::string text = fixed.substr(0, digitsFrom);
    for (size_t i = digitsFrom; i < digitsTo; ++i) {
        if (i > digitsFrom && (digitsTo - i) % 3 == 0) text += '.';
        text += fixed[i];
    }
    for (size_t i = digitsTo; i < fixed.size(); ++i) text += fixed[i] == '.' ? ',' : fixed[i];
    return text;
}

std::string AzimuthText(Extended degrees) {
    std::string dms = DegreesToDms(degrees, kWholeSeconds);
    if (dms == "360.0000") dms = "0.0000";
    const size_t point = dms.find('.');
    return dms.substr(0, point) + "°" + dms.substr(point + 1, 2) + "'" + dms.substr(point + 3, 2) + "\"";
}

}  // namespace geometry
