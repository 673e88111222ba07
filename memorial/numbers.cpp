#include "memorial/numbers.h"

#include <utility>

#include "geometry/brazilian.h"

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

}  // namespace memorial
