#include "closure/closure.h"

#include <cmath>
#include <span>

#include "geometry/directions.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "geometry/trigonometry.h"
#include "table/traverse.h"

namespace closure {

namespace {

// A misclosure under half a millimetre shows as none at the millimetre.
constexpr Extended kExactClosure = 0.0005L;

// The end of each leg of the table, chained from the start, with the
// misclosure and the perimeter summed on the way. The sums are taken relative
// to the start, which large start coordinates would blur.
void AddLegEnds(const table::StringGrid& grid, Detail detail, Closure& closure) {
    const Extended startEast = closure.vertices.front().east, startNorth = closure.vertices.front().north;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string& distanceText = grid.Cell(table::kDistance, row);
        if (distanceText.empty()) continue;  // the entry row, and gaps
        Vertex end;
        end.distance = geometry::ParseNumber(distanceText);
        end.azimuth = geometry::DmsToDegrees(grid.Cell(table::kAzimuth, row));
        if (detail == Detail::Full) {
            end.name = grid.Cell(table::kPoint, row);
            end.neighbour = grid.Cell(table::kNeighbour, row);
        }
        const geometry::SineCosine direction = geometry::SinCos(end.azimuth * geometry::kPi / 180);
        closure.misclosureEast += end.distance * direction.sine;
        closure.misclosureNorth += end.distance * direction.cosine;
        closure.perimeter += end.distance;
        end.east = startEast + closure.misclosureEast;
        end.north = startNorth + closure.misclosureNorth;
        closure.vertices.push_back(std::move(end));
    }
    closure.legs = static_cast<int>(closure.vertices.size()) - 1;
}

// The ring of a traverse: the start and the ends of every leg but the last,
// which is the start again (missed by the misclosure before the adjustment).
std::span<const Vertex> Ring(const std::vector<Vertex>& vertices) {
    return std::span(vertices).first(vertices.size() - 1);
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

}  // namespace

// The coordinates are taken relative to the first vertex so that large ones
// lose no digits in the products.
Extended TwiceSignedArea(std::span<const Vertex> ring) {
    if (ring.empty()) return 0;
    const Vertex& origin = ring.front();
    Extended sum = 0;
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
        const Extended x1 = ring[i].east - origin.east, y1 = ring[i].north - origin.north;
        const Extended x2 = ring[i + 1].east - origin.east, y2 = ring[i + 1].north - origin.north;
        sum += x1 * y2 - x2 * y1;
    }
    return sum;
}

Closure ComputeClosure(const table::StringGrid& grid, Extended startEast, Extended startNorth, Detail detail) {
    Closure closure;
    closure.vertices.reserve(static_cast<size_t>(grid.RowCount()));
    Vertex start;
    start.east = startEast;
    start.north = startNorth;
    closure.vertices.push_back(std::move(start));
    AddLegEnds(grid, detail, closure);
    closure.misclosure = std::hypot(closure.misclosureEast, closure.misclosureNorth);
    closure.misclosureAzimuth = geometry::AzimuthBetween(0, 0, closure.misclosureNorth, closure.misclosureEast);
    if (closure.misclosure >= kExactClosure) {
        closure.precision = static_cast<long long>(std::floor(closure.perimeter / closure.misclosure));
    }

    const Extended twiceArea = TwiceSignedArea(Ring(closure.vertices));
    closure.area = std::fabs(twiceArea) / 2;
    closure.clockwise = twiceArea < 0;
    if (detail == Detail::Summary) return closure;

    closure.adjusted = AdjustedVertices(closure.vertices, closure);
    closure.adjustedArea = std::fabs(TwiceSignedArea(Ring(closure.adjusted))) / 2;
    return closure;
}

}  // namespace closure
