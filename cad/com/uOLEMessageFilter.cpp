/*
 * Gives COM a reference-counted message filter for the calling thread and takes it away again. COM
 * asks it what to do when calls arrive, are rejected or are waited for, and it passes each
 * question to the policy functions in namespace cad. Filters belong to a thread, so registering
 * and revoking must happen on the same one, in a single-threaded apartment.
 */
#include "cad/com/uOLEMessageFilter.h"

#include "cad/connection.h"

namespace cad::com {

namespace {
std::atomic<long> alive{0};
}

long IOleMessageFilter::Alive() { return alive; }

IOleMessageFilter::IOleMessageFilter() { ++alive; }

IOleMessageFilter::~IOleMessageFilter() { --alive; }

HRESULT IOleMessageFilter::QueryInterface(REFIID interfaceId, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IMessageFilter)) {
        *object = static_cast<IMessageFilter*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG IOleMessageFilter::AddRef() { return ++references_; }

ULONG IOleMessageFilter::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

DWORD IOleMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
    return cad::HandleInComingCall();
}

DWORD IOleMessageFilter::RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) {
    return cad::RetryRejectedCall(static_cast<std::int32_t>(tickCount), rejectType);
}

DWORD IOleMessageFilter::MessagePending(HTASK, DWORD, DWORD) { return cad::MessagePending(); }

}  // namespace cad::com

namespace cad {

void RegisterMessageFilter() {
    auto* filter = new com::IOleMessageFilter;
    IMessageFilter* previous = nullptr;
    CoRegisterMessageFilter(filter, &previous);
    if (previous != nullptr) previous->Release();
    // The count drops from 2 to 1 when COM took the filter; had registration failed, it would drop
    // from 1 to 0 and delete the filter.
    filter->Release();  // COM's reference is the only one left
}

void RevokeMessageFilter() {
    IMessageFilter* previous = nullptr;
    CoRegisterMessageFilter(nullptr, &previous);
    if (previous != nullptr) previous->Release();
}

}  // namespace cad
