/*
 * Calls the members of a COM automation object by name. Get, Put and Call differ in the flags they
 * give Invoke, which resolves the name through Lookup, converts the arguments, makes the call and
 * converts the result back. A failed lookup or call leaves as an AutomationError.
 * FindRunningComObject wraps an already running program's object for such calls.
 */
#include "cad/com/dispatch_object.h"

#include "cad/com/variant_conversion.h"
#include "cad/running_objects.h"

namespace cad::com {

namespace {

// What went wrong in a call: the program's description of its exception, or
// the system's text for the code. The exception's texts are freed either way.
std::string FailureText(HRESULT result, EXCEPINFO& exception) {
    // A server may postpone filling in its texts; this must run before the description is read.
    if (result == DISP_E_EXCEPTION && exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
    std::string text = result == DISP_E_EXCEPTION ? Utf8FromBstr(exception.bstrDescription) : std::string();
    // DISP_E_EXCEPTION only says that something was raised, so the exception's own scode is
    // preferred when it is set.
    if (text.empty()) text = HresultText(result == DISP_E_EXCEPTION && exception.scode != 0 ? exception.scode : result);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return text;
}

}  // namespace

Variant DispatchObject::Get(std::string_view member, const Arguments& arguments) {
    // Both flags go together because a property with arguments and a method look the same at the
    // call.
    return Invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
}

void DispatchObject::Put(std::string_view member, const Variant& value) {
    Invoke(member, DISPATCH_PROPERTYPUT, {value});
}

Variant DispatchObject::Call(std::string_view member, const Arguments& arguments) {
    return Invoke(member, DISPATCH_METHOD, arguments);
}

DISPID DispatchObject::Lookup(std::string_view member) const {
    std::string key = MemberKey(member);
    if (const auto known = ids_.find(key); known != ids_.end()) return known->second;
    std::wstring name = Utf16(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result)) throw AutomationError(HresultText(result) + " (" + std::string(member) + ")");
    // Reached only on success, so a name that failed is asked for again next time.
    ids_.emplace(std::move(key), id);
    return id;
}

Variant DispatchObject::Invoke(std::string_view member, WORD flags, const Arguments& arguments) {
    const DISPID id = Lookup(member);
    ComArguments values(arguments);
    DISPID propertyPut = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{values.Data(), nullptr, values.Count(), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
        // Automation expects a property's new value as an argument named DISPID_PROPERTYPUT. The
        // parameters keep a pointer to the local, which therefore has to live until the call
        // returns.
        parameters.rgdispidNamedArgs = &propertyPut;
        parameters.cNamedArgs = 1;
    }
    ComVariant result;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT outcome = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result.Get(),
                                              &exception, &argumentError);
    if (FAILED(outcome)) throw AutomationError(FailureText(outcome, exception));
    return FromComVariant(*result);
}

ObjectRef FindRunningComObject(const std::string& progId) {
    CLSID classId;
    // A ProgID that is not registered counts as not running and gives null, not an exception.
    if (FAILED(CLSIDFromProgID(Utf16(progId).c_str(), &classId))) return nullptr;
    ComRef<IUnknown> running;
    // Under Wine GetActiveObject has been seen to succeed with no object.
    if (FAILED(GetActiveObject(classId, nullptr, running.Out())) || !running) return nullptr;
    ComRef<IDispatch> dispatch;
    if (FAILED(running->QueryInterface(IID_IDispatch, dispatch.OutVoid())) || !dispatch) return nullptr;
    return std::make_shared<DispatchObject>(std::move(dispatch));
}

}  // namespace cad::com

namespace cad {

ObjectRef SystemRunningObject(const std::string& progId) { return com::FindRunningComObject(progId); }

}  // namespace cad
