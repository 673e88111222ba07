/*
 * Turns DXF geometry into flat lists of x, y pairs in the world's plane. An ObjectPlane derives
 * its axes from an extrusion, PlaneMap::Seen flattens them into an affine map, After chains maps,
 * and Mapped carries a context item through the result. Curves become points in AppendArc;
 * AppendBulgedSide finds the circle behind a bulge and samples it there, and PolylineOutline joins
 * such sides before carrying them into the world.
 */
#include "cad/builtin/plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad::builtin {

namespace {

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Divides by the length unchecked, so a zero vector must be ruled out beforehand: the constructor
// below tests the extrusion, and its choice of axis keeps the cross product away from zero.
Vector3 Normalized(const Vector3& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

bool IsClose(const Vector3& a, const Vector3& b) {
    constexpr double kTolerance = 1e-12;
    return std::fabs(a[0] - b[0]) <= kTolerance && std::fabs(a[1] - b[1]) <= kTolerance &&
           std::fabs(a[2] - b[2]) <= kTolerance;
}

constexpr double kStep = std::numbers::pi / 72;  // 2.5 degrees

}  // namespace

ObjectPlane::ObjectPlane(const Vector3& extrusion) {
    const double length = std::sqrt(extrusion[0] * extrusion[0] + extrusion[1] * extrusion[1] + extrusion[2] * extrusion[2]);
    // The negated comparison catches NaN as well as zero. Returning early leaves the default
    // identity axes and world_ true.
    if (!(length > 0) || !std::isfinite(length)) return;  // no direction: the world's
    const Vector3 z = Normalized(extrusion);
    if (IsClose(z, {0, 0, 1})) return;
    constexpr double kArbitrary = 1.0 / 64;
    // Near the world's Z a cross product with (0, 0, 1) would almost vanish, so the world's Y
    // takes its place. For (0, 0, -1) this gives x = (-1, 0, 0) and y = (0, 1, 0).
    const Vector3 x = std::fabs(z[0]) < kArbitrary && std::fabs(z[1]) < kArbitrary ? Cross({0, 1, 0}, z) : Cross({0, 0, 1}, z);
    x_ = Normalized(x);
    y_ = Normalized(Cross(z, x_));
    z_ = z;
    world_ = false;
    mirrored_ = IsClose(z, {0, 0, -1});
}

Vector3 ObjectPlane::ToWorld(const Vector3& p) const {
    if (world_) return p;
    Vector3 w;
    for (int i = 0; i < 3; ++i) w[i] = x_[i] * p[0] + y_[i] * p[1] + z_[i] * p[2];
    return w;
}

// The matrix product with first on the right, so order matters: a doubling after a shift of 3
// along x has e = 6, a shift of 3 after a doubling has e = 3.
PlaneMap PlaneMap::After(const PlaneMap& first) const {
    return {a * first.a + b * first.c, a * first.b + b * first.d, c * first.a + d * first.c,
            c * first.b + d * first.d, a * first.e + b * first.f + e, c * first.e + d * first.f + f};
}

// These are the x and y rows of ToWorld with the point's z held fixed, so the height only shifts
// the map and the world's z is dropped.
PlaneMap PlaneMap::Seen(const ObjectPlane& plane, double z) {
    const Vector3& x = plane.XAxis();
    const Vector3& y = plane.YAxis();
    const Vector3& n = plane.ZAxis();
    return {x[0], y[0], x[1], y[1], n[0] * z, n[1] * z};
}

// A turn with even scale has a = d and b = -c, a mirrored one a = -d and b = c. The tolerance
// follows the largest coefficient, so tiny and huge scales are judged alike; the all-zero map
// passes both tests and is refused by scale > 0.
bool PlaneMap::IsSimilarity() const {
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
    const double tolerance = 1e-9 * scale;
    const bool turning = std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance;
    const bool mirroring = std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance;
    return scale > 0 && (turning || mirroring);
}

ContextItem Mapped(const ContextItem& item, const PlaneMap& map) {
    ContextItem mapped = item;
    // The map sends the unit x axis to (a, c) and the unit y axis to (b, d); the turn is the
    // direction of the first, the scales are the lengths of both.
    const double turn = std::atan2(map.c, map.a);
    const double xScale = std::hypot(map.a, map.c), yScale = std::hypot(map.b, map.d);
    auto mapPath = [&map](std::vector<double>& path) {
        for (size_t i = 0; i + 1 < path.size(); i += 2) {
            const auto [x, y] = map.Apply(path[i], path[i + 1]);
            path[i] = x;
            path[i + 1] = y;
        }
    };
    const auto [x, y] = map.Apply(item.x, item.y);
    mapped.x = x;
    mapped.y = y;
    switch (item.kind) {
        case ContextItem::Kind::Path: mapPath(mapped.path); break;
        case ContextItem::Kind::Arc:
            if (map.IsSimilarity()) {
                mapped.radius = item.radius * xScale;
                const bool mirrors = map.a * map.d - map.b * map.c < 0;
                // Mirroring reverses the direction of travel, so the image of the old end becomes
                // the start and the arc still runs counter-clockwise. With a = -1, d = 1 the turn
                // is 180 degrees, and an arc from 0 to 90 becomes 90 to 180.
                mapped.start = mirrors ? turn - item.end : turn + item.start;
                mapped.end = mapped.start + (item.end - item.start);
            } else {  // an ellipse's arc: its outline
                mapped.kind = ContextItem::Kind::Path;
                mapped.path.clear();
                // Sampled about the unmapped centre, because mapPath then applies the whole map,
                // shift included.
                AppendArc(mapped.path, item.x, item.y, item.radius, item.start, item.end);
                mapPath(mapped.path);
            }
            break;
        case ContextItem::Kind::Text:
            mapped.height = item.height * yScale;
            mapped.width = item.width * xScale;
            mapped.rotation = item.rotation + turn;
            break;
    }
    return mapped;
}

void AppendArc(std::vector<double>& path, double cx, double cy, double radius, double start, double end) {
    // More than a full turn is cut to one, which also bounds the number of steps.
    const double sweep = std::clamp(end - start, -2 * std::numbers::pi, 2 * std::numbers::pi);
    if (!std::isfinite(sweep) || !std::isfinite(radius) || !std::isfinite(start)) return;
    // At least one step keeps the division below valid, so a zero sweep yields its point twice. A
    // sweep of 91 degrees takes 37 steps and 38 points.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kStep)));
    for (int i = 0; i <= steps; ++i) {
        const double angle = start + sweep * i / steps;
        path.push_back(cx + radius * std::cos(angle));
        path.push_back(cy + radius * std::sin(angle));
    }
}

void AppendBulgedSide(std::vector<double>& path, double x1, double y1, double x2, double y2, double bulge) {
    const double chord = std::hypot(x2 - x1, y2 - y1);
    // Coincident ends have no direction to bend from and would divide by zero below.
    if (bulge == 0 || !std::isfinite(bulge) || !(chord > 0)) {
        path.push_back(x2);
        path.push_back(y2);
        return;
    }
    // The arc's angle is 4 atan(bulge); its centre sits on the chord's
    // perpendicular bisector, at a signed distance from the chord's middle.
    const double sweep = 4 * std::atan(bulge);
    const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
    // Positive values lie to the left of the direction of travel. A chord of 4 with bulge 0.5
    // gives offset 1.5 and radius 2.5; at bulge 1, a half circle, the offset is 0, and beyond it
    // the centre changes sides.
    const double offset = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    const double nx = -(y2 - y1) / chord, ny = (x2 - x1) / chord;
    const double cx = mx + nx * offset, cy = my + ny * offset;
    const double start = std::atan2(y1 - cy, x1 - cx);
    std::vector<double> arc;
    AppendArc(arc, cx, cy, radius, start, start + sweep);
    // AppendArc adds either nothing or at least two points, and the slice below needs both ends to
    // be there.
    if (arc.size() < 4) {  // no arc to be had of these numbers: the chord
        path.insert(path.end(), {x2, y2});
        return;
    }
    path.insert(path.end(), arc.begin() + 2, arc.end() - 2);  // the start is there already
    path.insert(path.end(), {x2, y2});                       // the end exactly
}

std::vector<double> PolylineOutline(const Entity& polyline) {
    std::vector<double> path = polyline.coordinates;
    if (!polyline.shape || path.size() < 4) return path;
    const PolylineShape& shape = *polyline.shape;
    const size_t vertices = path.size() / 2;
    if (shape.bulges.size() != vertices) {
        if (shape.closed) path.insert(path.end(), {path[0], path[1]});
        return path;
    }
    // Arcs are round in the polyline's own plane: bend the sides there, then
    // carry the points into the world.
    const std::vector<double>& own = shape.objectVertices.size() == path.size() ? shape.objectVertices : polyline.coordinates;
    std::vector<double> bent{own[0], own[1]};
    // An open polyline has one side fewer than vertices, so its last bulge goes unused; a closed
    // one wraps round to vertex 0.
    const size_t sides = shape.closed ? vertices : vertices - 1;
    for (size_t i = 0; i < sides; ++i) {
        const size_t j = (i + 1) % vertices;
        AppendBulgedSide(bent, own[2 * i], own[2 * i + 1], own[2 * j], own[2 * j + 1], shape.bulges[i]);
    }
    // Without matching object vertices the sides were bent in world coordinates already, and
    // carrying them over again would move them twice.
    if (&own == &polyline.coordinates) return bent;
    const ObjectPlane plane(shape.extrusion);
    for (size_t i = 0; i + 1 < bent.size(); i += 2) {
        const Vector3 p = plane.ToWorld({bent[i], bent[i + 1], shape.elevation});
        bent[i] = p[0];
        bent[i + 1] = p[1];
    }
    return bent;
}

}  // namespace cad::builtin
