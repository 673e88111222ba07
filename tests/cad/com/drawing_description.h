/*
 * Turns variants and drawings into plain text, so that a test can compare them with one string
 * comparison and a failure prints both sides readably. VariantText picks the wording by the kind
 * held and calls itself for nested arrays; ListText writes the number arrays for it.
 * DescribeDrawing builds on both and walks the model directly. The test server returns its text
 * through COM, so a test in another process can compare it with a drawing of its own.
 */
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cad/automation.h"
#include "cad/builtin/drawing_model.h"

// Whole values and drawings as text, to compare what crossed COM with what
// was meant, on either side of it.
namespace cad::testing_support {

// The caller passes the opening, such as "r8[", and the closing bracket is added here. Each item
// is followed by a comma, the last one too, and an empty list gives "r8[]".
template <class T>
std::string ListText(std::string text, const std::vector<T>& items) {
    for (T item : items) text += Variant(item).AsText() + ",";
    return text + "]";
}

// A variant with its kind: "i16:7", "text:Início", "r8[1,2,]", "var[...]".
inline std::string VariantText(const Variant& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "empty"; }
        std::string operator()(bool b) const { return b ? "bool:true" : "bool:false"; }
        std::string operator()(std::int16_t i) const { return "i16:" + std::to_string(i); }
        std::string operator()(std::int32_t i) const { return "i32:" + std::to_string(i); }
        std::string operator()(double d) const { return "r8:" + Variant(d).AsText(); }
        std::string operator()(const std::string& s) const { return "text:" + s; }
        // An object is reduced to whether there is one, so two different objects give the same
        // text.
        std::string operator()(const ObjectRef& o) const { return o ? "object" : "null object"; }
        std::string operator()(const std::vector<double>& a) const { return ListText("r8[", a); }
        std::string operator()(const std::vector<std::int16_t>& a) const { return ListText("i16[", a); }
        std::string operator()(const VariantArray& a) const {
            std::string text = "var[";
            // Elements keep their own prefixes: an array of 1.5 and an empty variant becomes
            // "var[r8:1.5,empty,]".
            for (const Variant& e : a) text += VariantText(e) + ",";
            return text + "]";
        }
        std::string operator()(Omitted) const { return "omitted"; }
    };
    // std::visit needs an overload for every kind, so a kind that none of them accepts stops the
    // build here.
    return std::visit(Visitor{}, v.value);
}

// Everything the CAD link can change in a drawing, a line each.
inline std::string DescribeDrawing(const builtin::Drawing& drawing) {
    std::string text = "name " + drawing.name + "\n";
    for (const auto& [name, value] : drawing.variables) text += "variable " + name + " " + VariantText(value) + "\n";
    for (const builtin::LayerRef& layer : drawing.layers) {
        text += "layer " + layer->name + " color " + std::to_string(layer->color) + "\n";
    }
    text += "active layer " + (drawing.activeLayer ? drawing.activeLayer->name : std::string("-")) + "\n";
    for (const std::string& application : drawing.applications) text += "application " + application + "\n";
    for (const builtin::EntityRef& entity : drawing.entities) {
        // Every kind other than a point is written as a polyline.
        text += entity->kind == builtin::EntityKind::Point ? "point" : "polyline";
        text += " layer " + entity->layer + " color " + std::to_string(entity->color) + " " +
                ListText("at[", entity->coordinates);
        for (const builtin::XData& x : entity->xdata) text += " " + std::to_string(x.code) + "=" + VariantText(x.value);
        text += "\n";
    }
    for (const auto& [name, entities] : drawing.selectionSets) {
        // Just the number of entities is given, so sets of equal size with different members look
        // alike.
        text += "selection set " + name + " of " + std::to_string(entities.size()) + "\n";
    }
    for (const std::string& command : drawing.commands) text += "command " + command + "\n";
    return text;
}

}  // namespace cad::testing_support
