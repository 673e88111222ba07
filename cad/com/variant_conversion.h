#pragma once

#include <oaidl.h>

#include <vector>

#include "cad/automation.h"

namespace cad::com {

// A VARIANT that is cleared when it goes.
class ComVariant {
public:
    ComVariant() { VariantInit(&value_); }
    ComVariant(const ComVariant&) = delete;
    ComVariant& operator=(const ComVariant&) = delete;
    ~ComVariant() { VariantClear(&value_); }
    VARIANT* Get() { return &value_; }
    const VARIANT& operator*() const { return value_; }

private:
    VARIANT value_;
};

// Arguments of a dispatch call, in the reverse order that DISPPARAMS wants.
class ComArguments {
public:
    explicit ComArguments(const Arguments& arguments);
    ComArguments(const ComArguments&) = delete;
    ComArguments& operator=(const ComArguments&) = delete;
    ~ComArguments();
    VARIANT* Data() { return values_.empty() ? nullptr : values_.data(); }
    UINT Count() const { return static_cast<UINT>(values_.size()); }

private:
    std::vector<VARIANT> values_;
};

// Our variant as a VARIANT: texts as BSTRs, arrays as one-dimensional
// SAFEARRAYs from index 0, an omitted argument as VT_ERROR
// DISP_E_PARAMNOTFOUND, an object as its dispatch interface. `out` must be
// empty (VT_EMPTY); it is left empty when this throws.
void ToComVariant(const Variant& value, VARIANT& out);

// A VARIANT as our variant. References are followed; arrays of doubles and
// of 16-bit integers keep their element type, others become arrays of
// variants; other numbers become 32-bit integers when they fit, else
// doubles. An AutomationError for what has no counterpart.
Variant FromComVariant(const VARIANT& value);

}  // namespace cad::com
