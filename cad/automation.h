#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The CAD's automation model as the system uses it: objects whose members are
// looked up by name at each call (get a property, put a property, call a
// method), with values carried in a variant. On Windows the objects are COM
// dispatch interfaces; here they are C++ objects answering the same calls.
namespace cad {

class Object;
using ObjectRef = std::shared_ptr<Object>;

// An optional argument left out of a call.
struct Omitted {
    bool operator==(const Omitted&) const = default;
};

struct Variant;
using VariantArray = std::vector<Variant>;

struct Variant {
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, double, std::string, ObjectRef,
                 std::vector<double>, std::vector<std::int16_t>, VariantArray, Omitted>
        value;

    Variant() = default;
    Variant(bool v) : value(v) {}
    Variant(std::int16_t v) : value(v) {}
    Variant(std::int32_t v) : value(v) {}
    Variant(double v) : value(v) {}
    Variant(std::string v) : value(std::move(v)) {}
    Variant(const char* v) : value(std::string(v)) {}
    Variant(ObjectRef v) : value(std::move(v)) {}
    Variant(std::vector<double> v) : value(std::move(v)) {}
    Variant(std::vector<std::int16_t> v) : value(std::move(v)) {}
    Variant(VariantArray v) : value(std::move(v)) {}
    Variant(Omitted v) : value(v) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value); }

    // The value as the CAD would coerce it; an AutomationError when it cannot.
    double AsDouble() const;
    std::int32_t AsInteger() const;
    std::string AsText() const;
    ObjectRef AsObject() const;
    std::vector<double> AsDoubles() const;
};

// A call the CAD refused or that failed; what() is the CAD's message.
class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Arguments = std::vector<Variant>;

class Object {
public:
    virtual ~Object() = default;
    // A property read, or a method called without arguments.
    virtual Variant Get(std::string_view member, const Arguments& arguments = {}) = 0;
    virtual void Put(std::string_view member, const Variant& value) = 0;
    virtual Variant Call(std::string_view member, const Arguments& arguments = {}) = 0;
};

// Member names are compared as COM compares them: without regard to case.
bool SameMember(std::string_view a, std::string_view b);
// The name as it is compared: in lower case.
std::string MemberKey(std::string_view member);

// The object of a get or call that must answer one.
ObjectRef MemberObject(Object& object, std::string_view member, const Arguments& arguments = {});

}  // namespace cad
