#pragma once

#include <oaidl.h>

#include <string>

#include "cad/automation.h"
#include "cad/com/com_ref.h"

namespace cad::com {

// An automation object of another program, reached through its dispatch
// interface: every call looks the member up by name (GetIDsOfNames) and then
// invokes it. Failures, the program's own exceptions included, throw an
// AutomationError with the program's message.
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
};

// The running object registered for the class of a programmatic identifier,
// asked for its dispatch interface; null when any step fails (identifier not
// registered, program not running, no dispatch interface).
ObjectRef FindRunningComObject(const std::string& progId);

}  // namespace cad::com
