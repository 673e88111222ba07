#pragma once

#include <oaidl.h>

#include <atomic>

#include "cad/automation.h"

namespace cad::com {

// One of our automation objects offered to other programs as a dispatch
// interface. Member names get their numbers from one table shared by every
// object of the process, without regard to case; an Invoke is a Get (property
// get, with or without method), a Call (method only) or a Put (property put).
// An AutomationError comes back as DISP_E_EXCEPTION with its text.
class ObjectDispatch final : public IDispatch {
public:
    explicit ObjectDispatch(ObjectRef inner);  // starts with one reference
    ObjectDispatch(const ObjectDispatch&) = delete;
    ObjectDispatch& operator=(const ObjectDispatch&) = delete;

    // The object behind a dispatch interface when it is one of ours in this
    // process, else null.
    static ObjectRef InnerOf(IDispatch* dispatch);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID interfaceId, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID interfaceId, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

private:
    ~ObjectDispatch() = default;

    std::atomic<ULONG> references_{1};
    ObjectRef inner_;
};

}  // namespace cad::com
