#pragma once

#include <array>
#include <vector>

#include "cad/builtin/drawing_model.h"

// The planes DXF entities are drawn in, and the curves of their sides.
namespace cad::builtin {

using Vector3 = std::array<double, 3>;

// An entity's object coordinate system, from its extrusion direction by the
// arbitrary-axis rule of DXF: its x and y in the plane normal to the
// extrusion, z along it.
class ObjectPlane {
public:
    explicit ObjectPlane(const Vector3& extrusion);
    // True when object coordinates are world coordinates.
    bool IsWorld() const { return world_; }
    // True when it is the world's plane seen from below: extrusion (0, 0, -1).
    bool IsMirrored() const { return mirrored_; }
    Vector3 ToWorld(const Vector3& point) const;
    const Vector3& XAxis() const { return x_; }
    const Vector3& YAxis() const { return y_; }
    const Vector3& ZAxis() const { return z_; }

private:
    bool world_ = true;
    bool mirrored_ = false;
    Vector3 x_{1, 0, 0}, y_{0, 1, 0}, z_{0, 0, 1};
};

// A map of the world's plane onto itself, x' = a x + b y + e,
// y' = c x + d y + f: where a block's drawing lands through an INSERT.
struct PlaneMap {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    std::array<double, 2> Apply(double x, double y) const { return {a * x + b * y + e, c * x + d * y + f}; }
    // This map after `first`.
    PlaneMap After(const PlaneMap& first) const;
    // What an object plane's point at height z in it looks like from above.
    static PlaneMap Seen(const ObjectPlane& plane, double z);
    // True when it keeps shapes (turns, scales alike both ways, maybe mirrors).
    bool IsSimilarity() const;
};

// An item of a drawing's context carried through the map; an arc that the
// map does not keep round becomes a path.
ContextItem Mapped(const ContextItem& item, const PlaneMap& map);

// The points of an arc about (cx, cy), angles in radians counter-clockwise
// from start to end, appended as x, y pairs: the start, then a point every
// few degrees, then the end.
void AppendArc(std::vector<double>& path, double cx, double cy, double radius, double start, double end);

// The side from (x1, y1) to (x2, y2) bent by a DXF bulge (the tangent of a
// quarter of its arc's angle, positive counter-clockwise): its points after
// the first, appended as x, y pairs; the end alone when it is straight.
void AppendBulgedSide(std::vector<double>& path, double x1, double y1, double x2, double y2, double bulge);

// A polyline as drawn: its world vertices, the sides bent by their bulges,
// and the closing side when it is closed; x, y pairs.
std::vector<double> PolylineOutline(const Entity& polyline);

}  // namespace cad::builtin
