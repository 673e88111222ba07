#include "deed/numbers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "geometry/number_text.h"
#include "text/ascii.h"

namespace deed {

namespace {

constexpr size_t kMostWholeDigits = 12;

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
    const std::string_view whole = text.substr(0, point);
    const std::optional<std::string> digits = Thousands(whole, thousands);
    if (!digits) return std::nullopt;
    if (point == std::string_view::npos) return digits;
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), ascii::IsDigit)) return std::nullopt;
    return *digits + "." + std::string(fraction);
}

std::optional<std::string> CanonicalOf(std::string_view text) {
    const size_t dots = static_cast<size_t>(std::count(text.begin(), text.end(), '.'));
    const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    if (dots > 0 && commas > 0) {
        // The later mark is the decimal one.
        return text.rfind(',') > text.rfind('.') ? Canonical(text, '.', ',') : Canonical(text, ',', '.');
    }
    if (commas > 0) return commas == 1 ? Canonical(text, '.', ',') : std::nullopt;
    if (dots == 1) {
        const size_t point = text.find('.');
        const bool groupsThousands = text.size() - point - 1 == 3 && text[0] != '0';
        return groupsThousands ? Canonical(text, '.', ',') : Canonical(text, ',', '.');
    }
    return Canonical(text, '.', ',');
}

}  // namespace

std::optional<geometry::Extended> ReadDecimal(std::string_view digits) {
    const std::optional<std::string> canonical = CanonicalOf(digits);
    if (!canonical) return std::nullopt;
    const size_t whole = std::min(canonical->find('.'), canonical->size());
    const size_t leadingZeros = std::min(canonical->find_first_not_of('0'), whole);
    if (whole - leadingZeros > kMostWholeDigits) return std::nullopt;
    return geometry::ParseNumber(*canonical);
}

std::optional<int> NumberWordValue(std::string_view word) {
    static constexpr std::pair<std::string_view, int> kWords[] = {
        {"zero", 0},          {"um", 1},           {"uma", 1},          {"dois", 2},          {"duas", 2},
        {"tres", 3},          {"quatro", 4},       {"cinco", 5},        {"seis", 6},          {"sete", 7},
        {"oito", 8},          {"nove", 9},         {"dez", 10},         {"onze", 11},         {"doze", 12},
        {"treze", 13},        {"quatorze", 14},    {"catorze", 14},     {"quinze", 15},       {"dezesseis", 16},
        {"dezasseis", 16},    {"dezessete", 17},   {"dezoito", 18},     {"dezenove", 19},     {"vinte", 20},
        {"trinta", 30},       {"quarenta", 40},    {"cinquenta", 50},   {"sessenta", 60},     {"setenta", 70},
        {"oitenta", 80},      {"noventa", 90},     {"cem", 100},        {"cento", 100},       {"duzentos", 200},
        {"duzentas", 200},    {"trezentos", 300},  {"trezentas", 300},  {"quatrocentos", 400}, {"quatrocentas", 400},
        {"quinhentos", 500},  {"quinhentas", 500}, {"seiscentos", 600}, {"seiscentas", 600},  {"setecentos", 700},
        {"setecentas", 700},  {"oitocentos", 800}, {"oitocentas", 800}, {"novecentos", 900},  {"novecentas", 900},
        {"mil", 1000},
    };
    for (const auto& [text, value] : kWords) {
        if (word == text) return value;
    }
    return std::nullopt;
}

}  // namespace deed
