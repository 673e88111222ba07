#pragma once

#include <oaidl.h>

#include <string>
#include <unordered_map>

#include "cad/automation.h"
#include "cad/com/com_ref.h"

namespace cad::com {

// An automation object of another program, reached through its dispatch
// interface: a member is looked up by name (GetIDsOfNames) the first time
// this object calls it, then invoked by its number, which an object never
// changes while it lives, so repeated calls cost one round trip each.
// Failures, the program's own exceptions included, throw an AutomationError
// with the program's message.
class DispatchObject : public Object {
public:
    explicit DispatchObject(ComRef<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {}

    // A property read or, when the member is a method, a call.
    Variant Get(std::string_view member, const Arguments& arguments = {}) override;
    void Put(std::string_view member, const Variant& value) override;
    Variant Call(std::string_view member, const Arguments& arguments = {}) override;

    IDispatch* Interface() const { return dispatch_.Get(); }

private:
    DISPID Lookup(std::string_view member) const;
    Variant Invoke(std::string_view member, WORD flags, const Arguments& arguments);

    ComRef<IDispatch> dispatch_;
    mutable std::unordered_map<std::string, DISPID> ids_;  // by member name in lower case
};

// The running object registered for the class of a programmatic identifier,
// asked for its dispatch interface; null when any step fails (identifier not
// registered, program not running, no dispatch interface).
ObjectRef FindRunningComObject(const std::string& progId);

}  // namespace cad::com
