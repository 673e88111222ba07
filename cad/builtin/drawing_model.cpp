/*
 * Answers automation calls by member name on drawings held in memory. AutomationObject gives the
 * root, from which callers reach a document and then its layers, entities, selection sets and
 * variables. The wrapper objects are made anew at each request and share ownership of the model
 * they point to, so two wrappers of one layer see the same state although they are different
 * objects. Adding a layer, editing entities or setting a variable ends by calling the drawing's
 * changed callback, and a refused call throws AutomationError.
 */
#include "cad/builtin/drawing_model.h"

#include <algorithm>
#include <cmath>

#include "text/ascii.h"

namespace cad::builtin {

namespace {

using ascii::Upper;

[[noreturn]] void Fail(const std::string& message) { throw AutomationError(message); }

[[noreturn]] void UnknownMember(std::string_view member) { Fail("Unknown name: " + std::string(member)); }

// The callback is optional. Callers invoke this after the edit is complete, so a listener reads
// the new state.
void Changed(const Drawing& drawing) {
    if (drawing.changed) drawing.changed();
}

// A position past the end and an explicit Omitted count alike as missing. The reference points
// into the caller's arguments and is valid only as long as they are.
const Variant& Argument(const Arguments& arguments, size_t i) {
    if (i >= arguments.size() || std::holds_alternative<Omitted>(arguments[i].value)) Fail("Argument not optional");
    return arguments[i];
}

bool SameName(const std::string& a, const std::string& b) { return SameMember(a, b); }

// The length is counted in bytes: 255 pass, 256 do not. The same rule serves layers, selection
// sets and registered applications.
bool IsValidSymbolName(const std::string& name) {
    constexpr std::string_view kRefused = "<>/\\\":;?*|,=`";
    return !name.empty() && name.size() <= 255 && name.find_first_of(kRefused) == std::string::npos;
}

// An index argument: a number, or for collections that take names, a text.
bool IsIndex(const Variant& v) {
    // Text is not an index even when it holds digits, so Item("0") looks for the layer named 0
    // while Item(0) takes the first one.
    return std::holds_alternative<std::int32_t>(v.value) || std::holds_alternative<std::int16_t>(v.value) ||
           std::holds_alternative<double>(v.value);
}

template <typename T>
const T& ItemAt(const std::vector<T>& items, const Variant& index) {
    // Indices start at zero, and AsInteger rounds, so 1.6 picks the third item. The sign is tested
    // before the cast to an unsigned type.
    const std::int32_t i = index.AsInteger();
    if (i < 0 || static_cast<size_t>(i) >= items.size()) Fail("Invalid index");
    return items[static_cast<size_t>(i)];
}

// Wraps one layer by shared reference, so a colour set here shows through every other wrapper of
// that layer. Call forwards to Get, which lets a property be read either way.
class LayerObject : public Object {
public:
    explicit LayerObject(LayerRef layer) : layer_(std::move(layer)) {}
    const LayerRef& Layer() const { return layer_; }

    Variant Get(std::string_view member, const Arguments&) override {
        if (SameMember(member, "Name")) return layer_->name;
        if (SameMember(member, "color")) return layer_->color;
        UnknownMember(member);
    }
    void Put(std::string_view member, const Variant& value) override {
        if (!SameMember(member, "color")) UnknownMember(member);
        const std::int32_t color = value.AsInteger();
        // Narrower than the range for entities, which also take 0 and 256.
        if (color < 1 || color > 255) Fail("Invalid color");
        layer_->color = color;
    }
    Variant Call(std::string_view member, const Arguments& arguments) override { return Get(member, arguments); }

private:
    LayerRef layer_;
};

// Get answers Count itself and passes everything else to Call, while Call hands Count back to Get.
// This does not loop, because Get tests for Count before it forwards; a member added to both sides
// must keep that order.
class LayersObject : public Object {
public:
    explicit LayersObject(DrawingRef drawing) : drawing_(std::move(drawing)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Count")) return static_cast<std::int32_t>(drawing_->layers.size());
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Add")) return ObjectRef(std::make_shared<LayerObject>(Add(Argument(arguments, 0).AsText())));
        if (SameMember(member, "Item")) return ObjectRef(std::make_shared<LayerObject>(Item(Argument(arguments, 0))));
        if (SameMember(member, "Count")) return Get(member, arguments);
        UnknownMember(member);
    }

private:
    LayerRef Find(const std::string& name) const {
        for (const LayerRef& layer : drawing_->layers) {
            // Case is ignored, so "Eixo" and "EIXO" are one layer, which keeps the spelling it was
            // first added with.
            if (SameName(layer->name, name)) return layer;
        }
        return nullptr;
    }
    // As a CAD: an existing layer is handed back.
    LayerRef Add(const std::string& name) {
        // The search comes before the name check and before Changed, so asking again for a layer
        // that exists neither fails nor reports an edit.
        if (LayerRef existing = Find(name)) return existing;
        if (!IsValidSymbolName(name)) Fail("Invalid layer name: " + name);
        drawing_->layers.push_back(std::make_shared<Layer>(Layer{name, 7}));
        Changed(*drawing_);
        return drawing_->layers.back();
    }
    LayerRef Item(const Variant& key) const {
        // Numbers are positions and anything else is read as a name. The two failures differ: a
        // bad position gives "Invalid index", an unknown name "Key not found".
        if (IsIndex(key)) return ItemAt(drawing_->layers, key);
        if (LayerRef layer = Find(key.AsText())) return layer;
        Fail("Key not found");
    }

    DrawingRef drawing_;
};

// The names under which entities may carry extended data. SetXData refuses an application that was
// not added here first.
class RegisteredApplicationsObject : public Object {
public:
    explicit RegisteredApplicationsObject(DrawingRef drawing) : drawing_(std::move(drawing)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Count")) return static_cast<std::int32_t>(drawing_->applications.size());
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (!SameMember(member, "Add")) UnknownMember(member);
        const std::string name = Argument(arguments, 0).AsText();
        if (!IsValidApplicationName(name)) Fail("Invalid application name: " + name);
        // Adding a name that is already registered changes nothing and still succeeds, so callers
        // can register before each use without checking. The answer is the name given, not an
        // object.
        AddApplication(*drawing_, name);
        return name;
    }

private:
    DrawingRef drawing_;
};

// Wraps an entity together with its drawing, which is needed to report edits and to remove the
// entity. Because the entity is shared, the wrapper can still be read after Delete has taken it
// out of model space.
class EntityObject : public Object {
public:
    EntityObject(DrawingRef drawing, EntityRef entity) : drawing_(std::move(drawing)), entity_(std::move(entity)) {}
    const EntityRef& Entity() const { return entity_; }

    Variant Get(std::string_view member, const Arguments& arguments) override {
        // A flat list whose layout depends on the kind: x, y, z for a point, and x, y for each
        // vertex of a polyline.
        if (SameMember(member, "Coordinates")) return entity_->coordinates;
        if (SameMember(member, "color")) return entity_->color;
        if (SameMember(member, "Layer")) return entity_->layer;
        if (SameMember(member, "ObjectName")) {
            return entity_->kind == EntityKind::Point ? "AcDbPoint" : "AcDbPolyline";
        }
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant& value) override {
        if (SameMember(member, "color")) {
            const std::int32_t color = value.AsInteger();
            if (color < 0 || color > 256) Fail("Invalid color");
            entity_->color = color;
        } else if (SameMember(member, "Layer")) {
            entity_->layer = value.AsText();
        } else {
            UnknownMember(member);
        }
        Changed(*drawing_);
    }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "SetXData")) {
            SetXData(Argument(arguments, 0), Argument(arguments, 1));
            return {};
        }
        if (SameMember(member, "Delete")) {
            auto& entities = drawing_->entities;
            // Entities are matched by identity, not by content, so another point at the same
            // coordinates stays.
            entities.erase(std::remove(entities.begin(), entities.end(), entity_), entities.end());
            Changed(*drawing_);
            return {};
        }
        UnknownMember(member);
    }

private:
    // Takes two parallel arrays, codes and values. All checks come before the entity is touched,
    // so a refused call leaves its old data whole.
    void SetXData(const Variant& codesValue, const Variant& valuesValue) {
        const auto* codes = std::get_if<std::vector<std::int16_t>>(&codesValue.value);
        const auto* values = std::get_if<VariantArray>(&valuesValue.value);
        // The types are strict: codes must arrive as an array of 16-bit integers, and a variant
        // array holding the same numbers is refused.
        if (codes == nullptr || values == nullptr || codes->size() != values->size() || codes->empty()) {
            Fail("Invalid argument");
        }
        if ((*codes)[0] != 1001) Fail("Invalid argument: extended data must begin with an application name");
        const std::string application = (*values)[0].AsText();
        if (!HasApplication(*drawing_, application)) Fail("Application not registered: " + application);
        // The block of this application replaces the one it had.
        std::vector<XData> kept;
        // Each pass takes one block, from a 1001 entry up to the next one or the end. With codes
        // 1001, 1000, 1000, 1001, 1040 the blocks are entries 0 to 2 and 3 to 4; if the first
        // belongs to this application, only the last two entries are kept.
        for (size_t i = 0; i < entity_->xdata.size();) {
            size_t end = i + 1;
            while (end < entity_->xdata.size() && entity_->xdata[end].code != 1001) ++end;
            if (!SameName(entity_->xdata[i].value.AsText(), application)) {
                kept.insert(kept.end(), entity_->xdata.begin() + static_cast<long>(i), entity_->xdata.begin() + static_cast<long>(end));
            }
            i = end;
        }
        // The new block goes after those kept, so replacing data moves the application to the end
        // of the list.
        for (size_t i = 0; i < codes->size(); ++i) kept.push_back({(*codes)[i], (*values)[i]});
        entity_->xdata = std::move(kept);
        Changed(*drawing_);
    }

    DrawingRef drawing_;
    EntityRef entity_;
};

// The entities of the drawing in the order they were added, which is also the order Item counts
// in.
class ModelSpaceObject : public Object {
public:
    explicit ModelSpaceObject(DrawingRef drawing) : drawing_(std::move(drawing)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Count")) return static_cast<std::int32_t>(drawing_->entities.size());
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "AddPoint")) {
            const std::vector<double> point = Argument(arguments, 0).AsDoubles();
            if (point.size() != 3) Fail("Invalid argument: a point has three coordinates");
            return Add(EntityKind::Point, point);
        }
        if (SameMember(member, "AddLightWeightPolyline")) {
            const std::vector<double> vertices = Argument(arguments, 0).AsDoubles();
            // Six numbers make three vertices; five are refused because the last x would have no
            // y, and two because a single vertex is no line.
            if (vertices.size() < 4 || vertices.size() % 2 != 0) Fail("Invalid argument: vertices come in pairs, two at least");
            return Add(EntityKind::LightweightPolyline, vertices);
        }
        if (SameMember(member, "Item")) {
            return ObjectRef(std::make_shared<EntityObject>(drawing_, ItemAt(drawing_->entities, Argument(arguments, 0))));
        }
        UnknownMember(member);
    }

private:
    Variant Add(EntityKind kind, std::vector<double> coordinates) {
        auto entity = std::make_shared<Entity>();
        entity->kind = kind;
        // The name of the active layer is copied at this moment, so making another layer active
        // later does not move the entity. There must be an active layer, which NewDrawing sees to.
        entity->layer = drawing_->activeLayer->name;
        entity->coordinates = std::move(coordinates);
        // Stored before Changed is called, so that a listener redrawing at once finds the new
        // entity.
        drawing_->entities.push_back(entity);
        Changed(*drawing_);
        return ObjectRef(std::make_shared<EntityObject>(drawing_, entity));
    }

    DrawingRef drawing_;
};

// Holds the name of a selection set, not the set itself, and looks it up at each use. A wrapper
// kept after the set is deleted therefore fails with an error, and works again if a set of the
// same name is added.
class SelectionSetObject : public Object {
public:
    SelectionSetObject(ApplicationRef app, DrawingRef drawing, std::string name)
        : app_(std::move(app)), drawing_(std::move(drawing)), name_(std::move(name)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Name")) return name_;
        if (SameMember(member, "Count")) return static_cast<std::int32_t>(Entities().size());
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Delete")) {
            // Called only for its check: it throws when the set is already gone, so a second
            // Delete is an error, where erase alone would pass silently.
            Entities();
            drawing_->selectionSets.erase(name_);
            return {};
        }
        if (SameMember(member, "Clear")) {
            Entities().clear();
            return {};
        }
        if (SameMember(member, "SelectOnScreen")) {
            // With no picker there is nobody to choose, and the caller gets an error instead of an
            // empty selection.
            if (app_->picker == nullptr) Fail("Selection cancelled");
            for (const EntityRef& entity : app_->picker->SelectOnScreen(*drawing_)) {
                auto& entities = Entities();
                // An entity picked twice is kept once, at its first position, so Count is the
                // number of distinct entities even over several selections.
                if (std::find(entities.begin(), entities.end(), entity) == entities.end()) entities.push_back(entity);
            }
            return {};
        }
        if (SameMember(member, "Item")) {
            return ObjectRef(std::make_shared<EntityObject>(drawing_, ItemAt(Entities(), Argument(arguments, 0))));
        }
        UnknownMember(member);
    }

private:
    // The reference points into the drawing's map and is good until the set is erased, so callers
    // use it at once and do not store it.
    std::vector<EntityRef>& Entities() {
        const auto found = drawing_->selectionSets.find(name_);
        if (found == drawing_->selectionSets.end()) Fail("The selection set was deleted");
        return found->second;
    }

    ApplicationRef app_;
    DrawingRef drawing_;
    std::string name_;
};

// Selection sets are stored under upper-case names, which makes the lookup ignore case. A set
// added as "pontos" answers "PONTOS" as its Name.
class SelectionSetsObject : public Object {
public:
    SelectionSetsObject(ApplicationRef app, DrawingRef drawing) : app_(std::move(app)), drawing_(std::move(drawing)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Count")) return static_cast<std::int32_t>(drawing_->selectionSets.size());
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Add")) {
            const std::string name = Argument(arguments, 0).AsText();
            // Unlike a layer, a set that exists is not handed back but refused, so callers that
            // reuse a name must delete the old set first.
            if (drawing_->selectionSets.count(Upper(name)) > 0) Fail("Duplicate record name: " + name);
            if (!IsValidSymbolName(name)) Fail("Invalid selection set name: " + name);
            // The subscript is there for its effect: it inserts an empty set under the key.
            drawing_->selectionSets[Upper(name)];
            return Set(Upper(name));
        }
        if (SameMember(member, "Item")) {
            const Variant& key = Argument(arguments, 0);
            if (IsIndex(key)) {
                const std::int32_t i = key.AsInteger();
                if (i < 0 || static_cast<size_t>(i) >= drawing_->selectionSets.size()) Fail("Invalid index");
                // Positions follow the order of the map and not the order of adding, so adding or
                // deleting a set can shift the others.
                return Set(std::next(drawing_->selectionSets.begin(), i)->first);
            }
            const std::string name = Upper(key.AsText());
            if (drawing_->selectionSets.count(name) == 0) Fail("Key not found");
            return Set(name);
        }
        UnknownMember(member);
    }

private:
    Variant Set(const std::string& name) { return ObjectRef(std::make_shared<SelectionSetObject>(app_, drawing_, name)); }

    ApplicationRef app_;
    DrawingRef drawing_;
};

// Asks the user for a point through the application's picker. The prompt is the second argument;
// the first is not read.
class UtilityObject : public Object {
public:
    explicit UtilityObject(ApplicationRef app) : app_(std::move(app)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override { return Call(member, arguments); }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (!SameMember(member, "GetPoint")) UnknownMember(member);
        const std::string prompt = arguments.size() > 1 ? arguments[1].AsText() : std::string();
        // A missing picker and a pick that yields no point both end as an empty optional, so
        // callers meet the same error in either case.
        const std::optional<std::array<double, 3>> point =
            app_->picker != nullptr ? app_->picker->GetPoint(prompt) : std::nullopt;
        if (!point) Fail("User input is a keyword");  // what a CAD answers to Esc
        return std::vector<double>(point->begin(), point->end());
    }

private:
    ApplicationRef app_;
};

// The system variables a drawing answers, and the type each is kept in.
enum class VariableType { Real, Integer, Text, Point, ReadOnly };

// Expects the name in upper case, as SetVariable receives it. A name not listed falls through to
// read-only, so a new writable variable needs an entry here as well as a starting value in
// NewDrawing.
VariableType TypeOf(const std::string& name) {
    if (name == "USERR1" || name == "PDSIZE") return VariableType::Real;
    if (name == "PDMODE") return VariableType::Integer;
    if (name == "CECOLOR") return VariableType::Text;
    return VariableType::ReadOnly;
}

// Point names 2.5 mm high on paper at the drawing's scale 1/USERR1, in metres.
void LabelPoints(Drawing& drawing) {
    // The sign is dropped, and a scale of 0, the value in a new drawing, counts as 1. With USERR1
    // at 500 the height is 0.0025 * 500 = 1.25; at 0 it is 0.0025.
    const double scale = std::fabs(drawing.variables["USERR1"].AsDouble());
    drawing.labelHeight = 0.0025 * (scale > 0 ? scale : 1);
}

// The object from which the parts of one drawing are reached. It stays bound to its drawing even
// when another becomes active.
class DocumentObject : public Object {
public:
    DocumentObject(ApplicationRef app, DrawingRef drawing) : app_(std::move(app)), drawing_(std::move(drawing)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Name")) return drawing_->name;
        if (SameMember(member, "Layers")) return ObjectRef(std::make_shared<LayersObject>(drawing_));
        if (SameMember(member, "ModelSpace")) return ObjectRef(std::make_shared<ModelSpaceObject>(drawing_));
        if (SameMember(member, "RegisteredApplications")) {
            return ObjectRef(std::make_shared<RegisteredApplicationsObject>(drawing_));
        }
        if (SameMember(member, "SelectionSets")) return ObjectRef(std::make_shared<SelectionSetsObject>(app_, drawing_));
        if (SameMember(member, "Utility")) return ObjectRef(std::make_shared<UtilityObject>(app_));
        if (SameMember(member, "ActiveLayer")) return ObjectRef(std::make_shared<LayerObject>(drawing_->activeLayer));
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant& value) override {
        if (!SameMember(member, "ActiveLayer")) UnknownMember(member);
        // The pointer outlives the temporary that AsObject returns, because value holds its own
        // reference to the object for the whole call.
        const auto* layer = dynamic_cast<const LayerObject*>(value.AsObject().get());
        if (layer == nullptr) Fail("Invalid object");
        const auto& layers = drawing_->layers;
        // Compares the layer itself and not its name, so a layer "0" taken from another drawing is
        // refused.
        if (std::find(layers.begin(), layers.end(), layer->Layer()) == layers.end()) Fail("The layer is not in this drawing");
        drawing_->activeLayer = layer->Layer();
    }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "GetVariable")) {
            // Names are stored in upper case, so the text is converted first and "pdmode" finds
            // PDMODE.
            const auto found = drawing_->variables.find(Upper(Argument(arguments, 0).AsText()));
            if (found == drawing_->variables.end()) Fail("Error getting system variable");
            return found->second;
        }
        if (SameMember(member, "SetVariable")) {
            SetVariable(Upper(Argument(arguments, 0).AsText()), Argument(arguments, 1));
            return {};
        }
        if (SameMember(member, "SendCommand")) {
            SendCommand(Argument(arguments, 0).AsText());
            return {};
        }
        UnknownMember(member);
    }

private:
    // The order matters: the line is recorded, then its effect is applied, and the listener is
    // told last, so it already sees the new label height. Only _.rotular has an effect here; other
    // commands are just recorded and passed on.
    void SendCommand(const std::string& line) {
        drawing_->commands.push_back(line);
        if (CommandName(line) == "_.rotular") LabelPoints(*drawing_);
        if (drawing_->commandSent) drawing_->commandSent(line);
    }

    void SetVariable(const std::string& name, const Variant& value) {
        // Tested first because the subscripts below would otherwise create any variable that was
        // asked for.
        if (drawing_->variables.count(name) == 0) Fail("Error setting system variable");
        // The value is converted to the variable's own type before it is stored, so a reader finds
        // the same type whatever the caller passed: an integer 2 given for PDSIZE is kept as the
        // double 2.0.
        switch (TypeOf(name)) {
            case VariableType::Real: drawing_->variables[name] = value.AsDouble(); break;
            case VariableType::Integer: drawing_->variables[name] = static_cast<std::int16_t>(value.AsInteger()); break;
            case VariableType::Text: drawing_->variables[name] = value.AsText(); break;
            // Throws, so Changed is not reached for a refused value. VIEWSIZE, for example, can be
            // read but not set.
            default: Fail("Error setting system variable: " + name + " is read-only");
        }
        Changed(*drawing_);
    }

    ApplicationRef app_;
    DrawingRef drawing_;
};

class DocumentsObject : public Object {
public:
    explicit DocumentsObject(ApplicationRef app) : app_(std::move(app)) {}

    Variant Get(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Count")) return static_cast<std::int32_t>(app_->drawings.size());
        return Call(member, arguments);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Add")) {
            // Numbered by how many drawings there are, so the first is Desenho1.dwg and the next
            // Desenho2.dwg. The new drawing also becomes the active one.
            app_->drawings.push_back(NewDrawing("Desenho" + std::to_string(app_->drawings.size() + 1) + ".dwg"));
            app_->active = app_->drawings.back();
            return ObjectRef(std::make_shared<DocumentObject>(app_, app_->active));
        }
        if (SameMember(member, "Item")) {
            return ObjectRef(std::make_shared<DocumentObject>(app_, ItemAt(app_->drawings, Argument(arguments, 0))));
        }
        UnknownMember(member);
    }

private:
    ApplicationRef app_;
};

// The root object. Its properties are read-only, and Call forwards to Get, so they can also be
// read as methods.
class ApplicationObject : public Object {
public:
    explicit ApplicationObject(ApplicationRef app) : app_(std::move(app)) {}

    Variant Get(std::string_view member, const Arguments&) override {
        if (SameMember(member, "Version")) return app_->version;
        if (SameMember(member, "FullName")) return app_->fullName;
        if (SameMember(member, "Caption")) return app_->caption;
        if (SameMember(member, "Documents")) return ObjectRef(std::make_shared<DocumentsObject>(app_));
        if (SameMember(member, "ActiveDocument")) {
            if (!app_->active) Fail("No document is open");
            // Bound to the drawing that is active now; a caller that wants to follow later changes
            // must ask again.
            return ObjectRef(std::make_shared<DocumentObject>(app_, app_->active));
        }
        UnknownMember(member);
    }
    void Put(std::string_view member, const Variant&) override { UnknownMember(member); }
    Variant Call(std::string_view member, const Arguments& arguments) override { return Get(member, arguments); }

private:
    ApplicationRef app_;
};

}  // namespace

// Sets up what the other code takes for granted: the full set of known variables, a layer 0 that
// is also active, and the registered application ACAD. A drawing built without it would have no
// active layer for AddPoint to read.
DrawingRef NewDrawing(const std::string& name) {
    auto drawing = std::make_shared<Drawing>();
    drawing->name = name;
    // The literal fixes the type each variable answers with, hence the explicit 16-bit zero for
    // PDMODE, where a plain 0 would be stored as 32 bits.
    drawing->variables = {{"USERR1", 0.0},
                          {"PDMODE", std::int16_t{0}},
                          {"PDSIZE", 0.0},
                          {"CECOLOR", "BYLAYER"},
                          {"VIEWSIZE", 100.0},
                          {"VIEWCTR", std::vector<double>{0, 0, 0}},
                          {"VSMAX", std::vector<double>{1e20, 1e20, 0}},
                          {"VSMIN", std::vector<double>{-1e20, -1e20, 0}}};
    drawing->layers.push_back(std::make_shared<Layer>(Layer{"0", 7}));
    drawing->activeLayer = drawing->layers.front();
    AddApplication(*drawing, "ACAD");
    return drawing;
}

// Takes the first word of a command line: "  _.rotular all\n" is trimmed to "_.rotular all" and
// cut at the space. A line with no space is returned whole, and a blank one gives an empty name.
// Case is kept, so the comparison in SendCommand is exact.
std::string CommandName(std::string_view line) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::string_view trimmed = line.substr(first, line.find_last_not_of(kBlanks) + 1 - first);
    return std::string(trimmed.substr(0, trimmed.find(' ')));
}

bool HasApplication(const Drawing& drawing, const std::string& name) {
    return drawing.applicationKeys.count(Upper(name)) > 0;
}

// The key set and the list must grow together, so the name joins the list only when its upper-case
// key is new. The list keeps the order and the spelling of the first registration.
void AddApplication(Drawing& drawing, const std::string& name) {
    if (drawing.applicationKeys.insert(Upper(name)).second) drawing.applications.push_back(name);
}

// The entry point for callers. The object shares ownership of the application, so it stays usable
// after the caller lets go of its own reference.
ObjectRef AutomationObject(const ApplicationRef& application) {
    return std::make_shared<ApplicationObject>(application);
}

bool IsValidApplicationName(const std::string& name) { return IsValidSymbolName(name); }

}  // namespace cad::builtin
