#pragma once

#include <objidl.h>

#include <atomic>

namespace cad::com {

// The OLE message filter of the user-interface thread, which keeps calls to
// a busy CAD from failing at once. It answers with the policy functions of
// cad/connection.h; COM holds the only reference once it is registered.
class IOleMessageFilter final : public IMessageFilter {
public:
    IOleMessageFilter();  // starts with one reference
    IOleMessageFilter(const IOleMessageFilter&) = delete;
    IOleMessageFilter& operator=(const IOleMessageFilter&) = delete;

    // Filters alive in the process, for tests of who holds them.
    static long Alive();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                               LPINTERFACEINFO interfaceInfo) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tickCount, DWORD rejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tickCount, DWORD pendingType) override;

private:
    ~IOleMessageFilter();

    std::atomic<ULONG> references_{1};
};

}  // namespace cad::com
