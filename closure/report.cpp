#include <algorithm>
#include <array>
#include <string_view>

#include "closure/closure.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"

namespace closure {

namespace {

constexpr Extended kSquareMetresPerHectare = 10'000;

std::string Metres(Extended value, int decimals) { return FormatBrazilian(value, decimals) + " m"; }

std::string AreaText(Extended area) {
    return FormatBrazilian(area, 2) + " m² (" + FormatBrazilian(area / kSquareMetresPerHectare, 4) + " ha)";
}

std::string PrecisionText(long long precision) {
    return "1:" + FormatBrazilian(static_cast<Extended>(precision), 0);
}

// 349°22'37" from the DMS text 349.2237; an azimuth a trace short of a whole
// turn, which rounds to 360°00'00", is north.
std::string DegreesMinutesSeconds(Extended degrees) {
    std::string dms = geometry::DegreesToDms(degrees, geometry::kWholeSeconds);
    if (dms == "360.0000") dms = "0.0000";
    const size_t point = dms.find('.');
    return dms.substr(0, point) + "°" + dms.substr(point + 1, 2) + "'" + dms.substr(point + 3, 2) + "\"";
}

// The characters of a UTF-8 text: the bytes that do not continue one.
size_t Width(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The adjusted traverse, one row per leg end, in columns as wide as their
// widest text: names left-aligned, numbers right-aligned.
std::string AdjustedTable(const std::vector<Vertex>& adjusted) {
    constexpr size_t kColumns = 6;
    using Row = std::array<std::string, kColumns>;
    constexpr std::array<bool, kColumns> kRightAligned = {false, true, true, true, true, false};
    std::vector<Row> rows;
    rows.reserve(adjusted.size());
    rows.push_back({"Vértice", "E (m)", "N (m)", "Azimute", "Distância (m)", "Confrontante"});
    for (size_t i = 1; i < adjusted.size(); ++i) {
        const Vertex& v = adjusted[i];
        rows.push_back({v.name, FormatBrazilian(v.east, 3), FormatBrazilian(v.north, 3),
                        DegreesMinutesSeconds(v.azimuth), FormatBrazilian(v.distance, 3), v.neighbour});
    }
    std::array<size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (size_t col = 0; col < kColumns; ++col) widths[col] = std::max(widths[col], Width(row[col]));
    }
    std::string text;
    for (const Row& row : rows) {
        std::string line;
        for (size_t col = 0; col < kColumns; ++col) {
            const std::string padding(widths[col] - Width(row[col]), ' ');
            if (col > 0) line += "  ";
            line += kRightAligned[col] ? padding + row[col] : row[col] + padding;
        }
        line.erase(line.find_last_not_of(' ') + 1);  // the last column is not padded
        text += line + "\n";
    }
    return text;
}

}  // namespace

std::string FormatBrazilian(Extended value, int decimals) {
    const std::string fixed = geometry::FormatFixed(value, 18, decimals);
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

std::string StatusLine(const Closure& closure) {
    if (closure.legs == 0) return "Sem lados na tabela";
    std::string line = "Perímetro " + Metres(closure.perimeter, 2) + " · Área " + AreaText(closure.area) + " · ";
    if (!closure.precision) return line + "Fechamento exato ao milímetro";
    return line + "Fechamento " + Metres(closure.misclosure, 3) + " (" + PrecisionText(*closure.precision) + ")";
}

std::string ReportText(const Closure& closure, Extended startEast, Extended startNorth) {
    if (closure.legs == 0) return "Sem lados na tabela\n";
    std::string text;
    text += "Início: E " + FormatBrazilian(startEast, 3) + " m, N " + FormatBrazilian(startNorth, 3) + " m\n";
    text += "Lados: " + FormatBrazilian(closure.legs, 0) + "\n";
    text += "Perímetro: " + Metres(closure.perimeter, 2) + "\n";
    text += "Área: " + AreaText(closure.area) + "\n";
    text += "Erro de fechamento linear: " + Metres(closure.misclosure, 4) + "\n";
    text += "ΔE: " + Metres(closure.misclosureEast, 4) + "\n";
    text += "ΔN: " + Metres(closure.misclosureNorth, 4) + "\n";
    // A misclosure under half a millimetre has no direction worth showing.
    if (closure.precision) {
        text += "Direção do erro: " + DegreesMinutesSeconds(closure.misclosureAzimuth) + "\n";
        text += "Precisão: " + PrecisionText(*closure.precision) + "\n";
    } else {
        text += "Direção do erro: —\n";
        text += "Precisão: fechamento exato ao milímetro\n";
    }
    text += std::string("Orientação: ") + (closure.clockwise ? "horário" : "anti-horário") + "\n";
    text += "Área após o ajuste: " + AreaText(closure.adjustedArea) + "\n";
    text += "\nCoordenadas ajustadas (compensação proporcional às distâncias)\n";
    return text + AdjustedTable(closure.adjusted);
}

}  // namespace closure
