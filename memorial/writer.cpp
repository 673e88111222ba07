#include "memorial/writer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <utility>

#include "geometry/brazilian.h"
#include "geometry/directions.h"
#include "geometry/number_text.h"

namespace memorial {

using closure::Closure;
using closure::ComputeClosure;
using closure::kSquareMetresPerHectare;
using closure::TwiceSignedArea;
using closure::Vertex;
using geometry::AzimuthText;
using geometry::FormatBrazilian;
using report::AddHeaderParagraphs;
using report::AddPlaceAndSignature;

namespace {

// Fewer legs enclose nothing.
constexpr int kLeastLegs = 3;

constexpr int kCoordinateDecimals = 2;

// A coordinate as the memorial prints it, so that what follows from it
// follows from the text.
Extended Printed(Extended value) {
    return geometry::ParseNumber(geometry::FormatFixed(value, 18, kCoordinateDecimals));
}

// A vertex of the ring and the neighbour along the leg that leaves it.
struct RingPoint {
    std::string name;
    Extended east = 0, north = 0;
    std::string leavingNeighbour;
};

// The names of the ring's vertices in the table's order (the start point
// first, named by the last leg), the empty ones numbered by their leg.
std::vector<std::string> VertexNames(const Closure& closure) {
    const size_t count = static_cast<size_t>(closure.legs);
    const auto legEndingAt = [count](size_t vertex) { return vertex == 0 ? count : vertex; };
    std::vector<std::string> names(count);
    std::set<std::string> taken;
    for (size_t i = 0; i < count; ++i) {
        names[i] = closure.vertices[legEndingAt(i)].name;
        if (!names[i].empty()) taken.insert(names[i]);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!names[i].empty()) continue;
        std::string name = "V" + std::to_string(legEndingAt(i));
        while (taken.contains(name)) name += '\'';
        taken.insert(name);
        names[i] = std::move(name);
    }
    return names;
}

// The ring in the table's order, from the start point, at printed coordinates.
std::vector<RingPoint> TableRing(const Closure& closure, bool adjusted) {
    const std::vector<Vertex>& points = adjusted ? closure.adjusted : closure.vertices;
    std::vector<std::string> names = VertexNames(closure);
    std::vector<RingPoint> ring(names.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        ring[i] = {std::move(names[i]), Printed(points[i].east), Printed(points[i].north),
                   closure.vertices[i + 1].neighbour};
    }
    return ring;
}

// The first vertex of the greatest N.
size_t NorthernmostIndex(const std::vector<RingPoint>& ring) {
    const auto northernmost = std::max_element(
        ring.begin(), ring.end(), [](const RingPoint& a, const RingPoint& b) { return a.north < b.north; });
    return static_cast<size_t>(northernmost - ring.begin());
}

// The ring walked the other way round: each vertex then leaves along the leg
// that arrived at it.
void Reverse(std::vector<RingPoint>& ring) {
    std::reverse(ring.begin(), ring.end());
    std::string first = std::move(ring.front().leavingNeighbour);
    for (size_t i = 0; i + 1 < ring.size(); ++i) ring[i].leavingNeighbour = std::move(ring[i + 1].leavingNeighbour);
    ring.back().leavingNeighbour = std::move(first);
}

// The ring as legs: the first vertex, then each leg's end with its azimuth,
// distance and neighbour, back to the first.
std::vector<Vertex> Legs(const std::vector<RingPoint>& ring) {
    std::vector<Vertex> legs;
    legs.reserve(ring.size() + 1);
    for (size_t i = 0; i <= ring.size(); ++i) {
        const RingPoint& point = ring[i % ring.size()];
        Vertex end;
        end.name = point.name;
        end.east = point.east;
        end.north = point.north;
        if (i > 0) {
            const Vertex& from = legs.back();
            end.azimuth = geometry::AzimuthBetween(from.north, from.east, end.north, end.east);
            end.distance = geometry::DistanceBetween(from.north, from.east, end.north, end.east);
            end.neighbour = ring[i - 1].leavingNeighbour;
        }
        legs.push_back(std::move(end));
    }
    return legs;
}

// The ring described and the names of the table's last leg, from the end of
// the one before it to the start point.
struct Description {
    std::vector<Vertex> ring{};
    std::string lastLegFrom, startPoint;
};

Description Describe(const Closure& closure, bool adjusted, RingStart start) {
    std::vector<RingPoint> ring = TableRing(closure, adjusted);
    Description description{.lastLegFrom = ring.back().name, .startPoint = ring.front().name};
    size_t first = start == RingStart::Northernmost ? NorthernmostIndex(ring) : 0;
    if (!closure.clockwise) {
        Reverse(ring);
        first = ring.size() - 1 - first;
    }
    std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(first), ring.end());
    description.ring = Legs(ring);
    return description;
}

std::string Coordinates(const Vertex& vertex) {
    return "de coordenadas N " + FormatBrazilian(vertex.north, kCoordinateDecimals) + " m e E " +
           FormatBrazilian(vertex.east, kCoordinateDecimals) + " m";
}

// "Imóvel … com área de 0,8000 ha (8.000,15 m²) e perímetro de 360,01 m.", of the ring as printed.
std::string AreaAndPerimeter(const std::vector<Vertex>& ring, const std::string& property) {
    const Extended area = std::fabs(TwiceSignedArea(std::span(ring).first(ring.size() - 1))) / 2;
    Extended perimeter = 0;
    for (const Vertex& leg : ring) perimeter += leg.distance;
    return "Imóvel" + (property.empty() ? "" : " " + property) + " com área de " +
           FormatBrazilian(area / kSquareMetresPerHectare, 4) + " ha (" + FormatBrazilian(area, 2) +
           " m²) e perímetro de " + FormatBrazilian(perimeter, 2) + " m.";
}

// One paragraph per leg; a leg names its neighbour when it has one that the
// leg before it does not share.
void AddPerimeter(std::vector<report::Block>& blocks, const std::vector<Vertex>& ring) {
    blocks.push_back(report::Paragraph{"Inicia-se a descrição deste perímetro no vértice " + ring.front().name +
                                       ", " + Coordinates(ring.front()) + ";"});
    for (size_t i = 1; i < ring.size(); ++i) {
        const Vertex& end = ring[i];
        const bool named = !end.neighbour.empty() && (i == 1 || end.neighbour != ring[i - 1].neighbour);
        std::string text = "deste, segue " + (named ? "confrontando com " + end.neighbour + ", " : "") +
                           "com azimute de " + AzimuthText(end.azimuth) + " e distância de " +
                           FormatBrazilian(end.distance, 2) + " m, até o vértice " + end.name;
        text += i + 1 < ring.size() ? ", " + Coordinates(end) + ";" : ", ponto inicial da descrição deste perímetro.";
        blocks.push_back(report::Paragraph{std::move(text)});
    }
}

// The system of the coordinates, or their origin when there is none.
std::string CoordinateSystem(const MemorialOptions& options, const std::string& startPoint) {
    const std::string computed =
        ", e os azimutes, as distâncias, a área e o perímetro foram calculados a partir delas.";
    if (!options.coordinateReference.empty()) {
        return "As coordenadas aqui descritas estão referenciadas a " + options.coordinateReference + computed;
    }
    if (options.ring.startEast == 0 && options.ring.startNorth == 0) {
        return "As coordenadas aqui descritas são planas locais, com origem no vértice " + startPoint + computed;
    }
    return "As coordenadas aqui descritas são planas, sem sistema de referência indicado, com o vértice " +
           startPoint + " em N " + FormatBrazilian(options.ring.startNorth, kCoordinateDecimals) + " m e E " +
           FormatBrazilian(options.ring.startEast, kCoordinateDecimals) + " m" + computed;
}

std::string Adjustment(const Closure& closure, bool adjusted, const Description& description) {
    const std::string misclosure = FormatBrazilian(closure.misclosure, 4) + " m";
    if (adjusted) {
        return "Os vértices são os da poligonal ajustada pela compensação proporcional às distâncias, que "
               "distribui entre os lados o erro de fechamento de " + misclosure + ".";
    }
    return "Os vértices são os da poligonal calculada, sem ajuste: o erro de fechamento de " + misclosure +
           " fica no lado entre os vértices " + description.lastLegFrom + " e " + description.startPoint + ".";
}

}  // namespace

std::vector<Vertex> DescribedRing(const Closure& closure, bool adjusted, RingStart start) {
    if (closure.legs < kLeastLegs) return {};
    return Describe(closure, adjusted, start).ring;
}

report::Document MemorialDocument(const table::StringGrid& grid, const MemorialOptions& options) {
    report::Document document{.title = "Memorial Descritivo"};
    std::vector<report::Block>& blocks = document.blocks;
    const Closure closure = ComputeClosure(grid, options.ring.startEast, options.ring.startNorth);
    if (closure.legs == 0) {
        blocks.push_back(report::Paragraph{"Sem lados na tabela"});
        return document;
    }
    if (closure.legs < kLeastLegs) {
        blocks.push_back(report::Paragraph{"A tabela tem " + std::to_string(closure.legs) +
                                           (closure.legs == 1 ? " lado" : " lados") +
                                           ": um perímetro precisa de pelo menos três."});
        return document;
    }
    const Description description = Describe(closure, options.ring.adjusted, options.ring.start);
    AddHeaderParagraphs(blocks, options.header);
    blocks.push_back(report::Paragraph{AreaAndPerimeter(description.ring, options.header.property)});
    blocks.push_back(report::Heading{"Descrição do perímetro"});
    AddPerimeter(blocks, description.ring);
    blocks.push_back(report::Paragraph{CoordinateSystem(options, description.startPoint)});
    blocks.push_back(report::Paragraph{Adjustment(closure, options.ring.adjusted, description)});
    AddPlaceAndSignature(blocks, options.header);
    return document;
}

std::string MemorialText(const table::StringGrid& grid, const MemorialOptions& options) {
    return report::PlainText(MemorialDocument(grid, options));
}

}  // namespace memorial
