/*
 * Converts values between the program's Variant and COM's VARIANT, in both directions. Arrays of
 * variants recurse through the same two entry points, so nested arrays and objects inside arrays
 * follow the same rules as single values. Objects keep their identity where they can: a wrapper of
 * ours is unwrapped on the way in, and a remote object goes out as its own interface. Failed COM
 * calls become an AutomationError, and small owner classes free what was half built when one is
 * thrown.
 */
#include "cad/com/variant_conversion.h"

#include <cstring>
#include <limits>

#include "cad/com/com_ref.h"
#include "cad/com/dispatch_object.h"
#include "cad/com/object_dispatch.h"

namespace cad::com {

namespace {

[[noreturn]] void Fail(HRESULT result) { throw AutomationError(HresultText(result)); }

void Check(HRESULT result) {
    if (FAILED(result)) Fail(result);
}

// A SAFEARRAY that is destroyed unless handed on.
class SafeArrayOwner {
public:
    SafeArrayOwner(VARTYPE type, size_t count)
        : array_(SafeArrayCreateVector(type, 0, static_cast<ULONG>(count))) {
        if (array_ == nullptr) Fail(E_OUTOFMEMORY);
    }
    SafeArrayOwner(const SafeArrayOwner&) = delete;
    SafeArrayOwner& operator=(const SafeArrayOwner&) = delete;
    ~SafeArrayOwner() {
        if (array_ != nullptr) SafeArrayDestroy(array_);
    }
    SAFEARRAY* Get() const { return array_; }
    // Leaves null behind, so the destructor does not destroy an array that now belongs to the
    // VARIANT.
    SAFEARRAY* Release() { return std::exchange(array_, nullptr); }

private:
    SAFEARRAY* array_;
};

// Locked access to the elements of a one-dimensional SAFEARRAY.
class ArrayData {
public:
    // When the lock fails the constructor throws and the destructor does not run, so an unlock is
    // matched by a lock. The object must go before its array is destroyed, because
    // SafeArrayDestroy refuses a locked one.
    explicit ArrayData(SAFEARRAY* array) : array_(array) { Check(SafeArrayAccessData(array_, &data_)); }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;
    ~ArrayData() { SafeArrayUnaccessData(array_); }
    template <class T>
    T* As() const { return static_cast<T*>(data_); }

private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

// T must be the exact memory layout of `type`, as the elements are copied as bytes. `out` is
// written last, so it stays empty if creating or locking the array throws.
template <class T>
void ToArray(VARTYPE type, const std::vector<T>& items, VARIANT& out) {
    SafeArrayOwner array(type, items.size());
    if (!items.empty()) {
        ArrayData data(array.Get());
        std::memcpy(data.As<T>(), items.data(), items.size() * sizeof(T));
    }
    out.vt = VT_ARRAY | type;
    out.parray = array.Release();
}

void ToVariantArray(const VariantArray& items, VARIANT& out) {
    SafeArrayOwner array(VT_VARIANT, items.size());
    if (!items.empty()) {
        ArrayData data(array.Get());
        VARIANT* elements = data.As<VARIANT>();  // created VT_EMPTY; destroying the array clears them
        // If an element throws, the array is unlocked first and then destroyed together with the
        // elements already converted.
        for (size_t i = 0; i < items.size(); ++i) ToComVariant(items[i], elements[i]);
    }
    out.vt = VT_ARRAY | VT_VARIANT;
    out.parray = array.Release();
}

// The caller owns the reference returned. A remote object's interface is shared and so needs an
// AddRef, while a new ObjectDispatch already starts with one. A null object becomes a null
// interface.
IDispatch* DispatchOf(const ObjectRef& object) {
    if (!object) return nullptr;
    if (const auto* remote = dynamic_cast<const DispatchObject*>(object.get())) {
        IDispatch* dispatch = remote->Interface();
        dispatch->AddRef();
        return dispatch;
    }
    return new ObjectDispatch(object);
}

template <class T>
std::vector<T> FromArray(SAFEARRAY* array, LONG count) {
    std::vector<T> items(static_cast<size_t>(count));
    if (count > 0) {
        ArrayData data(array);
        std::memcpy(items.data(), data.As<T>(), items.size() * sizeof(T));
    }
    return items;
}

// Each element through a VARIANT of the array's element type.
VariantArray FromElements(SAFEARRAY* array, VARTYPE type, LONG lower, LONG count) {
    VariantArray items;
    items.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        ComVariant element;
        LONG index = lower + i;
        if (type == VT_VARIANT) {
            Check(SafeArrayGetElement(array, &index, element.Get()));
        } else {
            // A decimal fills the whole VARIANT; every other value starts where llVal does.
            void* value = type == VT_DECIMAL ? static_cast<void*>(&element.Get()->decVal) : &element.Get()->llVal;
            Check(SafeArrayGetElement(array, &index, value));
            // Set only after the fetch. A decimal overwrites the bytes of vt, and after a failed
            // fetch the element must still be VT_EMPTY when it is cleared.
            element.Get()->vt = type;
        }
        items.push_back(FromComVariant(*element));
    }
    return items;
}

Variant FromSafeArray(SAFEARRAY* array, VARTYPE type) {
    if (array == nullptr) return VariantArray{};
    if (SafeArrayGetDim(array) != 1) throw AutomationError("Matriz de mais de uma dimensão");
    LONG lower = 0;
    LONG upper = -1;
    Check(SafeArrayGetLBound(array, 1, &lower));
    Check(SafeArrayGetUBound(array, 1, &upper));
    // An empty array has its upper bound one below the lower, as in 0 and -1, which gives 0.
    const LONG count = upper - lower + 1;
    if (type == VT_R8) return FromArray<double>(array, count);
    if (type == VT_I2) return FromArray<std::int16_t>(array, count);
    // A record can be larger than the space in the VARIANT that FromElements would read it into.
    if (type == VT_RECORD) throw AutomationError(HresultText(DISP_E_BADVARTYPE));
    return FromElements(array, type, lower, count);
}

// 2147483647 stays an integer, while 2147483648 becomes the double 2147483648.0. Beyond 2^53 a
// double can no longer hold every integer, so such values may be rounded.
Variant FromWideInteger(long long value) {
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(value);
    }
    return static_cast<double>(value);
}

ObjectRef FromDispatch(IDispatch* dispatch) {
    if (dispatch == nullptr) return nullptr;
    if (ObjectRef local = ObjectDispatch::InnerOf(dispatch)) return local;
    return std::make_shared<DispatchObject>(ComRef<IDispatch>::Share(dispatch));
}

// An object without a dispatch interface throws, since its members could not be called by name.
ObjectRef FromUnknown(IUnknown* unknown) {
    if (unknown == nullptr) return nullptr;
    ComRef<IDispatch> dispatch;
    Check(unknown->QueryInterface(IID_IDispatch, dispatch.OutVoid()));
    return FromDispatch(dispatch.Get());
}

// Currency, dates and decimals are read as the system converts them.
double AsDouble(const VARIANT& value) {
    ComVariant converted;
    Check(VariantChangeType(converted.Get(), const_cast<VARIANT*>(&value), 0, VT_R8));
    return (*converted).dblVal;
}

}  // namespace

ComArguments::ComArguments(const Arguments& arguments) : values_(arguments.size()) {
    // All are made empty before the first conversion, so that clearing is valid even for those not
    // reached.
    for (VARIANT& value : values_) VariantInit(&value);
    try {
        // With three arguments, number 0 goes to values_[2] and number 2 to values_[0].
        for (size_t i = 0; i < arguments.size(); ++i) ToComVariant(arguments[i], values_[values_.size() - 1 - i]);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the values converted so
        // far are freed here.
        for (VARIANT& value : values_) VariantClear(&value);
        throw;
    }
}

ComArguments::~ComArguments() {
    for (VARIANT& value : values_) VariantClear(&value);
}

void ToComVariant(const Variant& value, VARIANT& out) {
    struct Visitor {
        VARIANT& out;
        void operator()(std::monostate) const { out.vt = VT_EMPTY; }
        void operator()(bool v) const {
            out.vt = VT_BOOL;
            // VARIANT_TRUE is -1, not 1, so the bool cannot be stored as it is.
            out.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
        }
        void operator()(std::int16_t v) const {
            out.vt = VT_I2;
            out.iVal = v;
        }
        void operator()(std::int32_t v) const {
            out.vt = VT_I4;
            out.lVal = v;
        }
        void operator()(double v) const {
            out.vt = VT_R8;
            out.dblVal = v;
        }
        void operator()(const std::string& v) const {
            BString text(v);
            out.vt = VT_BSTR;
            out.bstrVal = text.Detach();
        }
        void operator()(const ObjectRef& v) const {
            // The type is set after the pointer: if DispatchOf throws, `out` is still VT_EMPTY.
            out.pdispVal = DispatchOf(v);
            out.vt = VT_DISPATCH;
        }
        void operator()(const std::vector<double>& v) const { ToArray<double>(VT_R8, v, out); }
        void operator()(const std::vector<std::int16_t>& v) const { ToArray<std::int16_t>(VT_I2, v, out); }
        void operator()(const VariantArray& v) const { ToVariantArray(v, out); }
        void operator()(Omitted) const {
            out.vt = VT_ERROR;
            out.scode = DISP_E_PARAMNOTFOUND;
        }
    };
    std::visit(Visitor{out}, value.value);
}

Variant FromComVariant(const VARIANT& value) {
    // References come before arrays, because a VT_BYREF array holds a pointer to the array pointer
    // and `parray` would be the wrong field.
    if (value.vt & VT_BYREF) {
        ComVariant direct;
        Check(VariantCopyInd(direct.Get(), const_cast<VARIANT*>(&value)));
        return FromComVariant(*direct);
    }
    if (value.vt & VT_ARRAY) return FromSafeArray(value.parray, static_cast<VARTYPE>(value.vt & VT_TYPEMASK));
    switch (value.vt) {
        case VT_EMPTY:
        // Empty and null both become the empty variant, so a null sent back goes out as VT_EMPTY.
        case VT_NULL: return {};
        case VT_BOOL: return value.boolVal != VARIANT_FALSE;
        case VT_I2: return value.iVal;
        case VT_I4: return static_cast<std::int32_t>(value.lVal);
        case VT_INT: return static_cast<std::int32_t>(value.intVal);
        case VT_I1: return static_cast<std::int32_t>(value.cVal);
        case VT_UI1: return static_cast<std::int32_t>(value.bVal);
        case VT_UI2: return static_cast<std::int32_t>(value.uiVal);
        case VT_UI4: return FromWideInteger(value.ulVal);
        case VT_UINT: return FromWideInteger(value.uintVal);
        case VT_I8: return FromWideInteger(value.llVal);
        case VT_UI8:
            // Compared as unsigned: passed through FromWideInteger, values from 2^63 up would turn
            // negative.
            return value.ullVal <= static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max())
                       ? Variant(static_cast<std::int32_t>(value.ullVal))
                       : Variant(static_cast<double>(value.ullVal));
        case VT_R4: return static_cast<double>(value.fltVal);
        case VT_R8: return value.dblVal;
        case VT_CY:
        case VT_DATE:
        case VT_DECIMAL: return AsDouble(value);
        case VT_BSTR: return Utf8FromBstr(value.bstrVal);
        case VT_DISPATCH: return FromDispatch(value.pdispVal);
        case VT_UNKNOWN: return FromUnknown(value.punkVal);
        case VT_ERROR:
            // The marker of an omitted argument is the one error code that is a value; others are
            // thrown with their text.
            if (value.scode == DISP_E_PARAMNOTFOUND) return Omitted{};
            throw AutomationError(HresultText(value.scode));
        default: throw AutomationError(HresultText(DISP_E_BADVARTYPE));
    }
}

}  // namespace cad::com
