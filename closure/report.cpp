#include "closure/report.h"

#include "geometry/brazilian.h"

namespace closure {

using geometry::AzimuthText;
using geometry::FormatBrazilian;
using report::MemorialHeader;

namespace {

constexpr Extended kPercent = 100;

std::string Metres(Extended value, int decimals) { return FormatBrazilian(value, decimals) + " m"; }

std::string AreaText(Extended area) {
    return FormatBrazilian(area, 2) + " m² (" + FormatBrazilian(area / kSquareMetresPerHectare, 4) + " ha)";
}

std::string PrecisionText(long long precision) {
    return "1:" + FormatBrazilian(static_cast<Extended>(precision), 0);
}

std::string Verdict(bool within) { return within ? "dentro da tolerância" : "fora da tolerância"; }

bool WithinLinear(const Closure& closure, Extended limit) { return closure.misclosure <= limit; }

// An exact closure (no 1:N) meets any precision.
bool WithinPrecision(const Closure& closure, long long limit) {
    return !closure.precision || *closure.precision >= limit;
}

// The traverse one row per leg end: vertex, E, N, azimuth, distance, neighbour.
report::Table TraverseTable(const std::vector<Vertex>& vertices) {
    using report::Align;
    report::Table table{.columns = {{"Vértice", Align::Left},
                                    {"E (m)", Align::Right},
                                    {"N (m)", Align::Right},
                                    {"Azimute", Align::Right},
                                    {"Distância (m)", Align::Right},
                                    {"Confrontante", Align::Left}}};
    table.rows.reserve(vertices.size());
    for (size_t i = 1; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        table.rows.push_back({v.name, FormatBrazilian(v.east, 3), FormatBrazilian(v.north, 3),
                              AzimuthText(v.azimuth), FormatBrazilian(v.distance, 3), v.neighbour});
    }
    return table;
}

void AddDeclaredArea(std::vector<report::Block>& blocks, const Closure& closure, Extended declared) {
    blocks.push_back(report::Paragraph{"Área declarada: " + AreaText(declared)});
    const Extended difference = closure.area - declared;
    std::string text = "Diferença de área: " + FormatBrazilian(difference, 2) + " m²";
    if (declared != 0) text += " (" + FormatBrazilian(difference / declared * kPercent, 2) + "%)";
    blocks.push_back(report::Paragraph{text});
}

void AddMisclosure(std::vector<report::Block>& blocks, const Closure& closure) {
    using report::Paragraph;
    blocks.push_back(Paragraph{"Erro de fechamento linear: " + Metres(closure.misclosure, 4)});
    blocks.push_back(Paragraph{"ΔE: " + Metres(closure.misclosureEast, 4)});
    blocks.push_back(Paragraph{"ΔN: " + Metres(closure.misclosureNorth, 4)});
    // A misclosure under half a millimetre has no direction worth showing.
    if (closure.precision) {
        blocks.push_back(Paragraph{"Direção do erro: " + AzimuthText(closure.misclosureAzimuth)});
        blocks.push_back(Paragraph{"Precisão: " + PrecisionText(*closure.precision)});
    } else {
        blocks.push_back(Paragraph{"Direção do erro: —"});
        blocks.push_back(Paragraph{"Precisão: fechamento exato ao milímetro"});
    }
}

void AddTolerances(std::vector<report::Block>& blocks, const Closure& closure, const ReportOptions& options) {
    using report::Paragraph;
    if (options.linearTolerance) {
        blocks.push_back(Paragraph{"Tolerância linear: " + Metres(*options.linearTolerance, 4) + " — " +
                                   Verdict(WithinLinear(closure, *options.linearTolerance))});
    }
    if (options.precisionTolerance) {
        blocks.push_back(Paragraph{"Tolerância de precisão: " + PrecisionText(*options.precisionTolerance) + " — " +
                                   Verdict(WithinPrecision(closure, *options.precisionTolerance))});
    }
    if (options.linearTolerance || options.precisionTolerance) {
        blocks.push_back(Paragraph{"Resultado: " + Verdict(WithinTolerance(closure, options))});
    }
}

}  // namespace

std::string StatusLine(const Closure& closure) {
    if (closure.legs == 0) return "Sem lados na tabela";
    std::string line = "Perímetro " + Metres(closure.perimeter, 2) + " · Área " + AreaText(closure.area) + " · ";
    if (!closure.precision) return line + "Fechamento exato ao milímetro";
    return line + "Fechamento " + Metres(closure.misclosure, 3) + " (" + PrecisionText(*closure.precision) + ")";
}

bool WithinTolerance(const Closure& closure, const ReportOptions& options) {
    return (!options.linearTolerance || WithinLinear(closure, *options.linearTolerance)) &&
           (!options.precisionTolerance || WithinPrecision(closure, *options.precisionTolerance));
}

report::Document ClosureReport(const Closure& closure, const ReportOptions& options) {
    using report::Heading;
    using report::Paragraph;
    report::Document document{.title = "Relatório de Fechamento e Área"};
    std::vector<report::Block>& blocks = document.blocks;
    report::AddHeaderParagraphs(blocks, options.parcel);
    if (closure.legs == 0) {
        blocks.push_back(Paragraph{"Sem lados na tabela"});
        return document;
    }
    blocks.push_back(Paragraph{"Início: E " + FormatBrazilian(options.startEast, 3) + " m, N " +
                               FormatBrazilian(options.startNorth, 3) + " m"});
    blocks.push_back(Paragraph{"Lados: " + FormatBrazilian(closure.legs, 0)});
    blocks.push_back(Paragraph{"Perímetro: " + Metres(closure.perimeter, 2)});
    blocks.push_back(Paragraph{"Área: " + AreaText(closure.area)});
    if (options.declaredArea) AddDeclaredArea(blocks, closure, *options.declaredArea);
    AddMisclosure(blocks, closure);
    AddTolerances(blocks, closure, options);
    blocks.push_back(Paragraph{std::string("Orientação: ") + (closure.clockwise ? "horário" : "anti-horário")});
    blocks.push_back(Paragraph{"Área após o ajuste: " + AreaText(closure.adjustedArea)});
    blocks.push_back(Heading{"Coordenadas calculadas (sem ajuste)"});
    blocks.push_back(TraverseTable(closure.vertices));
    blocks.push_back(Heading{"Coordenadas ajustadas (compensação proporcional às distâncias)"});
    blocks.push_back(TraverseTable(closure.adjusted));
    if (options.parcel != MemorialHeader{}) report::AddPlaceAndSignature(blocks, options.parcel);
    return document;
}

std::string ReportText(const Closure& closure, const ReportOptions& options) {
    return report::PlainText(ClosureReport(closure, options));
}

}  // namespace closure
