#include "closure/closure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "geometry/directions.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "geometry/trigonometry.h"
#include "table/traverse.h"

namespace closure {

namespace {

// A leg's number cell, or BadCell naming it.
Extended NumberCell(const table::StringGrid& grid, int column, int row) {
    const std::string& text = grid.Cell(column, row);
    try {
        return geometry::ParseNumber(text);
    } catch (const geometry::ConversionError&) {
        throw BadCell(row, column, text);
    }
}

// A misclosure under half a millimetre shows as none at the millimetre.
constexpr Extended kExactClosure = 0.0005L;

// Twice the signed area of a traverse's ring, positive counterclockwise,
// summed as the ends of its legs come: the ring is the start and the ends of
// every leg but the last, which is the start again (missed by the misclosure
// before the adjustment). Coordinates are taken relative to the start so that
// large coordinates lose no digits in the products.
class RingArea {
public:
    RingArea(Extended startEast, Extended startNorth) : startEast_(startEast), startNorth_(startNorth) {}

    void AddLegEnd(Extended east, Extended north) {
        const Extended x = east - startEast_, y = north - startNorth_;
        // The side from the previous end is summed once an end follows it, so
        // that the last end, the start again, takes no part.
        if (ends_ >= 2) sum_ += pendingSide_;
        if (ends_ >= 1) pendingSide_ = previousX_ * y - x * previousY_;
        previousX_ = x;
        previousY_ = y;
        ++ends_;
    }

    Extended Twice() const { return sum_; }

private:
    Extended startEast_, startNorth_;
    Extended previousX_ = 0, previousY_ = 0;
    Extended pendingSide_ = 0;
    Extended sum_ = 0;
    int ends_ = 0;
};

// The end of each leg of the table, chained from the start, with the
// misclosure, the perimeter and the area summed on the way; the vertices too
// in full detail. The sums are taken relative to the start, which large start
// coordinates would blur.
Extended AddLegEnds(const table::StringGrid& grid, Extended startEast, Extended startNorth, Detail detail,
                    Closure& closure) {
    RingArea ring(startEast, startNorth);
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string& distanceText = grid.Cell(table::kDistance, row);
        if (distanceText.empty()) continue;  // the entry row, and gaps
        const Extended distance = NumberCell(grid, table::kDistance, row);
        NumberCell(grid, table::kAzimuth, row);  // DmsToDegrees would take anything else as 0°
        const Extended azimuth = geometry::DmsToDegrees(grid.Cell(table::kAzimuth, row));
        const geometry::SineCosine direction = geometry::SinCos(azimuth * geometry::kPi / 180);
        closure.misclosureEast += distance * direction.sine;
        closure.misclosureNorth += distance * direction.cosine;
        closure.perimeter += distance;
        const Extended east = startEast + closure.misclosureEast, north = startNorth + closure.misclosureNorth;
        ring.AddLegEnd(east, north);
        // A sum past the extended range (inf, or inf - inf) would leave every
        // figure after it meaningless.
        if (!std::isfinite(closure.misclosureEast) || !std::isfinite(closure.misclosureNorth) ||
            !std::isfinite(closure.perimeter) || !std::isfinite(ring.Twice())) {
            throw BadCell(row, table::kDistance, distanceText, true);
        }
        ++closure.legs;
        if (detail == Detail::Full) {
            closure.vertices.push_back(
                Vertex{grid.Cell(table::kPoint, row), east, north, azimuth, distance, grid.Cell(table::kNeighbour, row)});
        }
    }
    return ring.Twice();
}

// The compass rule: each leg takes a share of the misclosure in proportion to
// its length, so the adjusted traverse ends at its start. Azimuths and
// distances of the adjusted legs follow from the adjusted coordinates.
std::vector<Vertex> AdjustedVertices(const std::vector<Vertex>& vertices, const Closure& closure) {
    std::vector<Vertex> adjusted = vertices;
    if (closure.perimeter == 0) return adjusted;
    const Vertex& start = vertices.front();
    Extended travelled = 0;
    for (size_t i = 1; i < adjusted.size(); ++i) {
        travelled += vertices[i].distance;
        const Extended share = travelled / closure.perimeter;
        adjusted[i].east = vertices[i].east - closure.misclosureEast * share;
        adjusted[i].north = vertices[i].north - closure.misclosureNorth * share;
    }
    // Exactly the start, which rounding in the shares would miss by a trace.
    adjusted.back().east = start.east;
    adjusted.back().north = start.north;
    for (size_t i = 1; i < adjusted.size(); ++i) {
        const Vertex& from = adjusted[i - 1];
        Vertex& to = adjusted[i];
        to.azimuth = geometry::AzimuthBetween(from.north, from.east, to.north, to.east);
        to.distance = geometry::DistanceBetween(from.north, from.east, to.north, to.east);
    }
    return adjusted;
}

// A cell's text as a message quotes it: a long one cut, at a character's
// start, with "…" after it.
std::string Quoted(std::string_view text) {
    constexpr size_t kLongest = 60;
    if (text.size() <= kLongest) return "\"" + std::string(text) + "\"";
    size_t end = kLongest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return "\"" + std::string(text.substr(0, end)) + "…\"";
}

}  // namespace

BadCell::BadCell(int row, int column, std::string text, bool tooLarge)
    : ConversionError(text), row(row), column(column), text(std::move(text)), tooLarge(tooLarge),
      description_(BadCellText(row, column, this->text, tooLarge)) {}

std::string CellProblemText(int column, std::string_view text, bool tooLarge) {
    std::string problem = "coluna " + table::NewTraverseTable().Cell(column, 0) + ": ";
    if (tooLarge) return problem + Quoted(text) + " é grande demais para o cálculo";
    if (text.empty()) return problem + "vazia";
    problem += Quoted(text) + " não é um número";
    if (text.find_first_of("0123456789") != std::string_view::npos) {
        problem += " (a tabela usa ponto decimal, sem separador de milhar)";
    }
    return problem;
}

std::string BadCellText(int row, int column, std::string_view text, bool tooLarge) {
    std::array<char, 12> digits{};
    char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), row).ptr;
    return "linha " + std::string(digits.data(), end) + ", " + CellProblemText(column, text, tooLarge);
}

Extended TwiceSignedArea(std::span<const Vertex> ring) {
    if (ring.empty()) return 0;
    RingArea area(ring.front().east, ring.front().north);
    for (const Vertex& vertex : ring.subspan(1)) area.AddLegEnd(vertex.east, vertex.north);
    area.AddLegEnd(ring.front().east, ring.front().north);  // the way back adds no side
    return area.Twice();
}

Closure ComputeClosure(const table::StringGrid& grid, Extended startEast, Extended startNorth, Detail detail) {
    Closure closure;
    if (detail == Detail::Full) {
        closure.vertices.reserve(static_cast<size_t>(grid.RowCount()));
        Vertex start;
        start.east = startEast;
        start.north = startNorth;
        closure.vertices.push_back(std::move(start));
    }
    const Extended twiceArea = AddLegEnds(grid, startEast, startNorth, detail, closure);
    closure.misclosure = std::hypot(closure.misclosureEast, closure.misclosureNorth);
    closure.misclosureAzimuth = geometry::AzimuthBetween(0, 0, closure.misclosureNorth, closure.misclosureEast);
    if (closure.misclosure >= kExactClosure) {
        // A long traverse closed to a hair can pass what a long long holds.
        constexpr Extended kLargestPrecision = static_cast<Extended>(std::numeric_limits<long long>::max());
        const Extended precision = std::floor(closure.perimeter / closure.misclosure);
        closure.precision = precision >= kLargestPrecision ? std::numeric_limits<long long>::max()
                                                           : static_cast<long long>(precision);
    }

    closure.area = std::fabs(twiceArea) / 2;
    closure.clockwise = twiceArea < 0;
    if (detail == Detail::Summary) return closure;

    closure.adjusted = AdjustedVertices(closure.vertices, closure);
    const std::span<const Vertex> adjustedRing = std::span(closure.adjusted).first(closure.adjusted.size() - 1);
    closure.adjustedArea = std::fabs(TwiceSignedArea(adjustedRing)) / 2;
    return closure;
}

}  // namespace closure
