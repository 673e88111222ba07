#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include "cad/automation.h"

// The built-in drawing: a drawing held in memory that answers the automation
// members the CAD link calls as a CAD does. Its window (app/) shows it and
// answers the picks; tests answer them with a script.
namespace cad::builtin {

struct XData {
    std::int16_t code;
    Variant value;
};

enum class EntityKind { Point, LightweightPolyline };

// What a polyline read from a file holds beyond straight, open sides in the
// world's plane, so that the view draws it and a save writes it as it was.
struct PolylineShape {
    bool closed = false;
    double elevation = 0;                    // of its plane, along the extrusion
    std::array<double, 3> extrusion{0, 0, 1};
    std::vector<double> objectVertices;      // x, y a vertex in its own plane, when that is not the world's
    std::vector<double> bulges;              // one a vertex, or none when every side is straight
    std::vector<double> widths;              // start and end width a vertex, or none
    double constantWidth = 0;
    std::vector<double> z;                   // world z a vertex, for a 3D polyline; none otherwise
};

struct Entity {
    EntityKind kind = EntityKind::Point;
    std::int32_t color = 256;         // 256: by layer
    std::string layer;
    std::vector<double> coordinates;  // a point: x, y, z; a polyline: x0, y0, x1, y1, ... in the world
    std::vector<XData> xdata;
    std::shared_ptr<PolylineShape> shape;  // a polyline's, when it has more than its world vertices
};
using EntityRef = std::shared_ptr<Entity>;

// What a drawing opened from a file shows around the traverse, read-only:
// its lines, arcs, circles and texts in the world's plane.
struct ContextItem {
    enum class Kind { Path, Arc, Text };
    Kind kind = Kind::Path;
    std::string layer;
    std::int32_t color = 256;
    std::vector<double> path;   // a path: x, y pairs
    double x = 0, y = 0;        // an arc's centre; where a text's first baseline starts
    double radius = 0;          // an arc's, with its angles in radians counter-clockwise, start < end
    double start = 0, end = 0;
    std::string text;           // a text's plain text, lines parted by '\n'
    double height = 0;          // of its capitals
    double width = 0;           // a text's lines wrap at this width; 0: they do not
    double rotation = 0;        // a text's, radians counter-clockwise
};

struct Layer {
    std::string name;
    std::int32_t color = 7;
};
using LayerRef = std::shared_ptr<Layer>;

struct Drawing {
    std::string name;
    std::map<std::string, Variant> variables;       // system variables, names in capitals
    std::vector<LayerRef> layers;                   // "0" first
    LayerRef activeLayer;
    std::vector<std::string> applications;         // registered, "ACAD" first, in order
    std::unordered_set<std::string> applicationKeys;  // the same in capitals, for lookup
    std::vector<EntityRef> entities;               // model space, in order of creation
    std::vector<ContextItem> context;              // shown, never picked nor changed
    std::map<std::string, std::vector<EntityRef>> selectionSets;
    std::vector<std::string> commands;             // command lines sent, as sent
    double labelHeight = 0;                        // of point names in drawing units; 0 until "_.rotular"

    // Told of every change made through the automation members, and of every
    // command line sent; a window showing the drawing sets them.
    std::function<void()> changed;
    std::function<void(const std::string&)> commandSent;
};
using DrawingRef = std::shared_ptr<Drawing>;

// A new, empty drawing as a CAD starts one.
DrawingRef NewDrawing(const std::string& name);

// The command a command line names: its first word, the blanks around the
// line aside. The drawing carries out the add-on's: "_.estilos" has nothing
// to do in it, "_.rotular" shows the point names.
std::string CommandName(std::string_view line);

// Registered-application names are compared without regard to case.
bool HasApplication(const Drawing& drawing, const std::string& name);
void AddApplication(Drawing& drawing, const std::string& name);

// What the user answers when the drawing asks for input.
class Picker {
public:
    virtual ~Picker() = default;
    // The point picked after the prompt, or nothing when the user cancelled.
    virtual std::optional<std::array<double, 3>> GetPoint(const std::string& prompt) = 0;
    // The entities picked in the drawing, in the order picked.
    virtual std::vector<EntityRef> SelectOnScreen(const Drawing& drawing) = 0;
};

// The application: its drawings, the active one, and who answers picks.
class Application {
public:
    std::string version = "24.0s (Quorvel)";
    std::string fullName = "Quorvel Desenho";
    std::string caption = "Quorvel Desenho";
    std::vector<DrawingRef> drawings;
    DrawingRef active;          // null when no drawing is open
    Picker* picker = nullptr;   // null: every pick is cancelled
};
using ApplicationRef = std::shared_ptr<Application>;

// The application's automation object.
ObjectRef AutomationObject(const ApplicationRef& application);

// True when a CAD accepts the name for a registered application.
bool IsValidApplicationName(const std::string& name);

}  // namespace cad::builtin
