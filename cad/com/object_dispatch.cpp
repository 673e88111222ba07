/*
 * Lets other programs drive this program's automation objects through COM. A caller turns a member
 * name into a number with GetIDsOfNames and passes it to Invoke, which finds the name again,
 * converts the arguments and calls the wrapped object. Names are numbered without asking the
 * object, so a member it lacks shows up only in Invoke. The table of names is shared by all
 * wrappers and guarded by its own mutex.
 */
#include "cad/com/object_dispatch.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "cad/com/com_ref.h"
#include "cad/com/variant_conversion.h"

namespace cad::com {

namespace {

// Asked of an interface to learn whether it is an ObjectDispatch of this process.
constexpr IID kObjectDispatchId = {0x6c1f9a57, 0x3b2e, 0x4d8a, {0x9e, 0x41, 0x5a, 0x0c, 0x7d, 0x22, 0xb3, 0x18}};

// Member names and their numbers, the same for every object.
class MemberTable {
public:
    DISPID IdOf(const std::string& name) {
        std::lock_guard lock(mutex_);
        // Numbers start at 1, since 0 and negative DISPIDs have fixed meanings in COM. In an empty
        // table the first name gets 1 and the next new one 2, stored at names_[0] and names_[1].
        // Entries are not removed, so a number that a caller keeps stays valid.
        const auto [found, added] = ids_.try_emplace(MemberKey(name), static_cast<DISPID>(names_.size() + 1));
        if (added) names_.push_back(name);
        return found->second;
    }
    // The name as first asked for, or empty for an unknown number.
    std::string NameOf(DISPID id) {
        std::lock_guard lock(mutex_);
        return id >= 1 && static_cast<size_t>(id) <= names_.size() ? names_[static_cast<size_t>(id - 1)] : std::string();
    }

private:
    std::mutex mutex_;
    std::map<std::string, DISPID> ids_;
    std::vector<std::string> names_;
};

MemberTable& Members() {
    static MemberTable table;
    return table;
}

HRESULT ReportException(EXCEPINFO* exception, const std::string& text) {
    if (exception != nullptr) {
        *exception = EXCEPINFO{};
        exception->scode = DISP_E_EXCEPTION;
        try {
            exception->bstrSource = BString("Quorvel").Detach();
            exception->bstrDescription = BString(text).Detach();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

ObjectDispatch::ObjectDispatch(ObjectRef inner) : inner_(std::move(inner)) {}

// `dispatch` must not be null. The private interface id is what makes the cast sound:
// QueryInterface hands out `this` for it.
ObjectRef ObjectDispatch::InnerOf(IDispatch* dispatch) {
    ObjectDispatch* ours = nullptr;
    if (FAILED(dispatch->QueryInterface(kObjectDispatchId, reinterpret_cast<void**>(&ours))) || ours == nullptr) {
        return nullptr;
    }
    // Copied before Release, which would take inner_ with it if this were the last reference.
    ObjectRef inner = ours->inner_;
    ours->Release();
    return inner;
}

HRESULT ObjectDispatch::QueryInterface(REFIID interfaceId, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IDispatch) ||
        IsEqualIID(interfaceId, kObjectDispatchId)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ObjectDispatch::AddRef() { return ++references_; }

ULONG ObjectDispatch::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ObjectDispatch::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ObjectDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT ObjectDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (names == nullptr || ids == nullptr || count == 0 || names[0] == nullptr) return E_INVALIDARG;
    try {
        ids[0] = Members().IdOf(Utf8(std::wstring_view(names[0])));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (count == 1) return S_OK;
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;  // no named parameters
    return DISP_E_UNKNOWNNAME;
}

HRESULT ObjectDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                               EXCEPINFO* exception, UINT*) {
    if (parameters == nullptr) return E_INVALIDARG;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A put takes exactly one argument, the new value, named DISPID_PROPERTYPUT, so a property
    // with an index cannot be put. The count is tested before the name is read.
    if (put ? parameters->cArgs != 1 || parameters->cNamedArgs != 1 || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT
            : parameters->cNamedArgs != 0) {
        return put ? DISP_E_BADPARAMCOUNT : DISP_E_NONAMEDARGS;
    }
    try {
        const std::string member = Members().NameOf(id);
        if (member.empty()) return DISP_E_MEMBERNOTFOUND;
        Arguments arguments;
        arguments.reserve(parameters->cArgs);
        // rgvarg runs backwards: for f(a, b) it holds b at 0 and a at 1, so counting down restores
        // the written order.
        for (UINT i = parameters->cArgs; i-- > 0;) arguments.push_back(FromComVariant(parameters->rgvarg[i]));
        if (put) {
            inner_->Put(member, arguments[0]);
            return S_OK;
        }
        const Variant answer =
            (flags & DISPATCH_PROPERTYGET) != 0 ? inner_->Get(member, arguments) : inner_->Call(member, arguments);
        if (result != nullptr) {
            // The caller's VARIANT may hold garbage, and ToComVariant needs an empty one.
            VariantInit(result);
            ToComVariant(answer, *result);
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        // Argument conversion errors end here too, since a C++ exception must not cross into COM.
        return ReportException(exception, error.what());
    }
}

}  // namespace cad::com
