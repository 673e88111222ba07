#include "memorial/vertex_list.h"

#include <algorithm>
#include <vector>

#include "geometry/number_text.h"

namespace memorial {

using closure::Closure;
using closure::ComputeClosure;
using closure::Vertex;

namespace {

constexpr int kDecimals = 2;

// "7400070,06": the sheet's numbers, which a thousands separator would break.
std::string DecimalComma(Extended value) {
    std::string text = geometry::FormatFixed(value, 18, kDecimals);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A text that keeps to its cell.
std::string Cell(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

std::string Row(const std::vector<std::string>& cells) {
    std::string row;
    for (const std::string& cell : cells) row += (row.empty() ? "" : "\t") + cell;
    return row + "\n";
}

}  // namespace

std::string VertexListText(const table::StringGrid& grid, const VertexListOptions& options) {
    std::string text = Row({"Vértice", "E", "sigma E", "N", "sigma N", "altitude", "sigma h",
                            "método de posicionamento", "tipo de limite", "CNS", "Matrícula",
                            "Descritivo do confrontante"});
    const Closure closure = ComputeClosure(grid, options.ring.startEast, options.ring.startNorth);
    const std::vector<Vertex> ring = DescribedRing(closure, options.ring.adjusted, options.ring.start);
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const Vertex& vertex = ring[i];
        text += Row({Cell(vertex.name), DecimalComma(vertex.east), DecimalComma(options.sigmaEast),
                     DecimalComma(vertex.north), DecimalComma(options.sigmaNorth), DecimalComma(options.altitude),
                     DecimalComma(options.sigmaAltitude), Cell(options.method), Cell(options.limitType),
                     Cell(options.cns), Cell(options.registration), Cell(ring[i + 1].neighbour)});
    }
    return text;
}

}  // namespace memorial
