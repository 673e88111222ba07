/*
 * Converts variants to the plain types that callers ask for, and compares member names without
 * regard to case. The integer and array conversions fall back on AsDouble, so text, booleans and
 * empty values follow one set of numeric rules. A value with no conversion ends in an
 * AutomationError.
 */
#include "cad/automation.h"

#include "geometry/number_text.h"
#include "text/ascii.h"

namespace cad {

namespace {

[[noreturn]] void TypeMismatch() { throw AutomationError("Type mismatch"); }

}  // namespace

double Variant::AsDouble() const {
    if (const auto* v = std::get_if<double>(&value)) return *v;
    if (const auto* v = std::get_if<std::int32_t>(&value)) return *v;
    if (const auto* v = std::get_if<std::int16_t>(&value)) return *v;
    // True is -1 in COM, not 1.
    if (const auto* v = std::get_if<bool>(&value)) return *v ? -1.0 : 0.0;
    if (const auto* v = std::get_if<std::string>(&value)) {
        try {
            return static_cast<double>(geometry::ParseNumber(*v));
        } catch (const geometry::ConversionError&) {
            TypeMismatch();
        }
    }
    if (IsEmpty()) return 0;
    TypeMismatch();
}

std::int32_t Variant::AsInteger() const {
    if (const auto* v = std::get_if<std::int32_t>(&value)) return *v;
    if (const auto* v = std::get_if<std::int16_t>(&value)) return *v;
    const double d = AsDouble();
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw AutomationError("Overflow");
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The cast alone would truncate.
    return static_cast<std::int32_t>(d < 0 ? d - 0.5 : d + 0.5);
}

std::string Variant::AsText() const {
    if (const auto* v = std::get_if<std::string>(&value)) return *v;
    if (IsEmpty()) return {};
    if (const auto* v = std::get_if<std::int32_t>(&value)) return std::to_string(*v);
    if (const auto* v = std::get_if<std::int16_t>(&value)) return std::to_string(*v);
    if (const auto* v = std::get_if<double>(&value)) return geometry::FormatGeneral(*v);
    // Booleans, arrays, objects and omitted arguments have no text form here.
    TypeMismatch();
}

ObjectRef Variant::AsObject() const {
    // A null reference is refused too, so callers may use the result without testing it.
    if (const auto* v = std::get_if<ObjectRef>(&value); v != nullptr && *v) return *v;
    throw AutomationError("Object required");
}

std::vector<double> Variant::AsDoubles() const {
    if (const auto* v = std::get_if<std::vector<double>>(&value)) return *v;
    if (const auto* v = std::get_if<VariantArray>(&value)) {
        std::vector<double> doubles;
        for (const Variant& element : *v) doubles.push_back(element.AsDouble());
        return doubles;
    }
    TypeMismatch();
}

bool SameMember(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii::Lower(a[i]) != ascii::Lower(b[i])) return false;
    }
    return true;
}

std::string MemberKey(std::string_view member) { return ascii::Lower(member); }

ObjectRef MemberObject(Object& object, std::string_view member, const Arguments& arguments) {
    return object.Get(member, arguments).AsObject();
}

}  // namespace cad
