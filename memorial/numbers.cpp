#include "memorial/numbers.h"

#include <cmath>
#include <string>
#include <utility>

#include "geometry/brazilian.h"
#include "geometry/number_text.h"

namespace memorial {

namespace {

// More than any distance or coordinate: 12 whole digits.
constexpr geometry::Extended kBeyondAnyMeasure = 1e12L;

}  // namespace

std::optional<geometry::Extended> ReadDecimal(std::string_view digits) {
    const std::optional<geometry::BrazilianNumber> number = geometry::ReadBrazilianNumber(digits);
    if (!number || number->value >= kBeyondAnyMeasure) return std::nullopt;
    return number->value;
}

std::optional<DecimalMark> OwnDecimalMark(std::string_view digits) {
    const size_t last = digits.find_last_of(".,");
    const std::optional<geometry::BrazilianNumber> number = geometry::ReadBrazilianNumber(digits);
    if (last == std::string_view::npos || !number || number->thousandsOrDecimal) return std::nullopt;
    if (digits[last] == ',') return DecimalMark::Comma;
    // Dots alone in groups of three are thousands ("1.234.567"), which say nothing.
    const bool thousandsAlone = digits.find(',') == std::string_view::npos && number->value == std::floor(number->value) &&
                                digits.size() - last - 1 == 3 && digits.front() != '0' && digits.find('.') <= 3;
    if (thousandsAlone) return std::nullopt;
    return DecimalMark::Point;
}

namespace {

// "1.334.87": dots in thousands, then a dot and one or two decimals.
std::optional<geometry::Extended> DotForDecimalComma(std::string_view digits) {
    const size_t last = digits.rfind('.');
    if (last == std::string_view::npos || digits.find(',') != std::string_view::npos) return std::nullopt;
    const std::string_view decimals = digits.substr(last + 1);
    if (decimals.empty() || decimals.size() > 2 || digits.find('.') == last) return std::nullopt;
    std::string repaired(digits);
    repaired[last] = ',';
    return ReadDecimal(repaired);
}

}  // namespace

std::optional<Measure> ReadMeasure(std::string_view digits, DecimalMark textMark) {
    const std::optional<geometry::BrazilianNumber> number = geometry::ReadBrazilianNumber(digits);
    if (number && number->value < kBeyondAnyMeasure) {
        if (!number->thousandsOrDecimal || textMark == DecimalMark::Comma) return Measure{number->value, {}};
        const geometry::Extended value = textMark == DecimalMark::Point ? geometry::ParseNumber(digits) : number->value;
        return Measure{value, Reason::ThousandsOrDecimal};
    }
    if (const std::optional<geometry::Extended> repaired = DotForDecimalComma(digits)) {
        return Measure{*repaired, Reason::RepairedTypo};
    }
    return std::nullopt;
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
        {"mil", 1000},        {"hum", 1},          {"milhao", 1000000}, {"milhoes", 1000000},
    };
    for (const auto& [text, value] : kWords) {
        if (word == text) return value;
    }
    return std::nullopt;
}

}  // namespace memorial
