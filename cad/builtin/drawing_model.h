#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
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

struct Entity {
    EntityKind kind = EntityKind::Point;
    std::string layer;
    std::int32_t color = 256;         // 256: by layer
    std::vector<double> coordinates;  // a point: x, y, z; a polyline: x0, y0, x1, y1, ...
    std::vector<XData> xdata;
};
using EntityRef = std::shared_ptr<Entity>;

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
    std::set<std::string> applicationKeys;         // the same in capitals, for lookup
    std::vector<EntityRef> entities;               // model space, in order of creation
    std::map<std::string, std::vector<EntityRef>> selectionSets;
    std::vector<std::string> commands;             // command lines sent, as sent
    double labelHeight = 0;                        // of point names in drawing units; 0 until labelled

    // Told of every change made through the automation members, and of every
    // command line sent; a window showing the drawing sets them.
    std::function<void()> changed;
    std::function<void(const std::string&)> commandSent;
};
using DrawingRef = std::shared_ptr<Drawing>;

// A new, empty drawing as a CAD starts one.
DrawingRef NewDrawing(const std::string& name);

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
