// A CAD stand-in in a process of its own for the COM tests: it offers the
// built-in drawing's model through our generic IDispatch under the
// programmatic identifiers the tests ask for (registered under
// HKLM\Software\Classes and in the running object table), records every call,
// fails or rejects calls on request, and keeps a window that records the
// WM_COPYDATA blocks it receives. It is driven through its control object
// (kControlProgId) and ends on "Quit".
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/builtin/drawing_model.h"
#include "cad/com/com_ref.h"
#include "cad/com/object_dispatch.h"
#include "cad/connection.h"
#include "tests/cad/com/drawing_description.h"
#include "tests/cad/com/test_cad_server.h"
#include "tests/cad/scripted_cad.h"

namespace {

using namespace cad;
using cad::com::ComRef;
using testing_support::RecordingObject;

std::wstring ClassKey(const std::string& progId) { return L"Software\\Classes\\" + com::Utf16(progId); }

// A programmatic identifier in the registry with a fresh class identifier,
// and the object in the running object table under it; undone when it goes.
class Registration {
public:
    Registration(const std::string& progId, IUnknown* object) : progId_(progId) {
        CLSID classId;
        Check(CoCreateGuid(&classId));
        wchar_t text[64];
        StringFromGUID2(classId, text, 64);
        HKEY key = nullptr;
        Check(HRESULT_FROM_WIN32(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (ClassKey(progId) + L"\\CLSID").c_str(), 0, nullptr, 0,
                                                 KEY_WRITE, nullptr, &key, nullptr)));
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        Check(RegisterActiveObject(object, classId, ACTIVEOBJECT_STRONG, &cookie_));
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() {
        RevokeActiveObject(cookie_, nullptr);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClassKey(progId_).c_str());
    }

private:
    static void Check(HRESULT result) {
        if (FAILED(result)) throw AutomationError("registration: " + com::HresultText(result));
    }
    std::string progId_;
    DWORD cookie_ = 0;
};

// The user's picks, queued by the tests: points, and entities by their
// position in the picking drawing (negative counts from the end).
class QueuedPicker : public builtin::Picker {
public:
    std::deque<std::array<double, 3>> points;
    std::deque<std::int32_t> selections;

    std::optional<std::array<double, 3>> GetPoint(const std::string&) override {
        if (points.empty()) return std::nullopt;
        const auto point = points.front();
        points.pop_front();
        return point;
    }
    std::vector<builtin::EntityRef> SelectOnScreen(const builtin::Drawing& drawing) override {
        if (selections.empty()) return {};
        std::int32_t index = selections.front();
        selections.pop_front();
        const auto count = static_cast<std::int32_t>(drawing.entities.size());
        if (index < 0) index += count;
        if (index < 0 || index >= count) return {};
        return {drawing.entities[static_cast<size_t>(index)]};
    }
};

// One CAD stand-in: its application, the log of calls made to it, and its
// registration.
struct ServedCad {
    builtin::ApplicationRef app;
    std::shared_ptr<RecordingObject::Log> log;
    std::unique_ptr<Registration> registration;
};

// While `rejecting` is set, rejects every dispatch call, except those to the
// control object (reference counting and interface queries still pass, so
// the CAD can be attached to). A busy CAD asks to be called again later
// (SERVERCALL_RETRYLATER), which Wine ignores; a plain rejection reaches the
// caller there as RPC_E_CALL_REJECTED, and on Windows after the caller's
// filter gave up at once, as ours does for it.
// It also counts the calls that reach the server: dispatch calls to the CAD
// stand-ins, and the rest (reference counting and interface queries).
class RejectingFilter final : public IMessageFilter {
public:
    bool rejecting = false;
    IUnknown* control = nullptr;
    std::int32_t dispatchCalls = 0;
    std::int32_t otherCalls = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IMessageFilter)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives as long as the server
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO called) override {
        const bool toCad = called != nullptr && IsEqualIID(called->iid, IID_IDispatch) && called->pUnk != control;
        if (toCad) {
            ++dispatchCalls;
        } else if (called == nullptr || !IsEqualIID(called->iid, IID_IDispatch)) {
            ++otherCalls;
        }
        return rejecting && toCad ? SERVERCALL_REJECTED : SERVERCALL_ISHANDLED;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};

std::vector<std::string> copyDataReceived;

LRESULT CALLBACK CadWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const std::string block(static_cast<const char*>(data->lpData), data->cbData);
    const size_t end = block.find('\0');
    const std::string text = block.substr(0, end);
    const bool restIsZero = end != std::string::npos && block.find_first_not_of('\0', end) == std::string::npos;
    copyDataReceived.push_back("from " + std::to_string(static_cast<std::uintptr_t>(wParam)) + " dwData " +
                               std::to_string(data->dwData) + " cbData " + std::to_string(data->cbData) + " text " +
                               text + (restIsZero ? " rest zero" : " rest not zero"));
    return TRUE;
}

HWND CreateCadWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CadWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorvelTestCad";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, com::Utf16(testing_support::kServerCaption).c_str(),
                           WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
}

Variant Argument(const Arguments& arguments, size_t index) {
    if (index >= arguments.size()) throw AutomationError("argument missing");
    return arguments[index];
}

// The control object's members.
class ServerControl : public Object {
public:
    explicit ServerControl(RejectingFilter& filter) : filter_(filter) {}

    Variant Get(std::string_view member, const Arguments& arguments) override { return Call(member, arguments); }
    void Put(std::string_view member, const Variant&) override { throw AutomationError("no property " + std::string(member)); }

    Variant Call(std::string_view member, const Arguments& arguments) override {
        if (SameMember(member, "Register")) {
            const bool drawingOpen = arguments.size() < 3 || Argument(arguments, 2).AsInteger() != 0;
            Register(Argument(arguments, 0).AsText(), Argument(arguments, 1).AsText(), drawingOpen);
        } else if (SameMember(member, "Reset")) {
            served_.clear();
            picker_ = {};
            filter_.rejecting = false;
            filter_.dispatchCalls = filter_.otherCalls = 0;
            copyDataReceived.clear();
        } else if (SameMember(member, "FailCall")) {
            const std::string failing = Argument(arguments, 1).AsText();
            Served(Argument(arguments, 0).AsText()).log->fail = [failing](const std::string& call, int) {
                return call == failing;
            };
        } else if (SameMember(member, "Reject")) {
            filter_.rejecting = Argument(arguments, 0).AsInteger() != 0;
        } else if (SameMember(member, "QueuePoint")) {
            picker_.points.push_back({Argument(arguments, 0).AsDouble(), Argument(arguments, 1).AsDouble(), 0});
        } else if (SameMember(member, "QueueSelection")) {
            picker_.selections.push_back(Argument(arguments, 0).AsInteger());
        } else if (SameMember(member, "Calls")) {
            VariantArray calls;
            for (const std::string& call : Served(Argument(arguments, 0).AsText()).log->calls) calls.emplace_back(call);
            return calls;
        } else if (SameMember(member, "Describe")) {
            const builtin::ApplicationRef& app = Served(Argument(arguments, 0).AsText()).app;
            return app->active ? testing_support::DescribeDrawing(*app->active) : std::string("no drawing");
        } else if (SameMember(member, "CopyData")) {
            VariantArray received;
            for (const std::string& block : copyDataReceived) received.emplace_back(block);
            return received;
        } else if (SameMember(member, "IncomingCalls")) {
            return VariantArray{filter_.dispatchCalls, filter_.otherCalls};
        } else if (SameMember(member, "Quit")) {
            PostQuitMessage(0);
        } else {
            throw AutomationError("Unknown name: " + std::string(member));
        }
        return {};
    }

private:
    void Register(const std::string& progId, const std::string& version, bool drawingOpen) {
        ServedCad cad;
        cad.app = std::make_shared<builtin::Application>();
        cad.app->version = version;
        cad.app->fullName = "Quorvel CAD de Teste " + progId;
        cad.app->caption = testing_support::kServerCaption;
        cad.app->picker = &picker_;
        if (drawingOpen) {
            cad.app->drawings.push_back(builtin::NewDrawing("Desenho1.dwg"));
            cad.app->active = cad.app->drawings.back();
        }
        cad.log = std::make_shared<RecordingObject::Log>();
        const ComRef<IDispatch> offered = ComRef<IDispatch>::Adopt(
            new com::ObjectDispatch(std::make_shared<RecordingObject>(builtin::AutomationObject(cad.app), cad.log)));
        served_.erase(progId);
        cad.registration = std::make_unique<Registration>(progId, offered.Get());
        served_[progId] = std::move(cad);
    }
    ServedCad& Served(const std::string& progId) {
        const auto found = served_.find(progId);
        if (found == served_.end()) throw AutomationError("not registered: " + progId);
        return found->second;
    }

    RejectingFilter& filter_;
    QueuedPicker picker_;
    std::map<std::string, ServedCad> served_;
};

}  // namespace

int main() {
    const AutomationApartment apartment;
    RejectingFilter filter;
    CoRegisterMessageFilter(&filter, nullptr);
    const HWND window = CreateCadWindow();
    {
        const auto control = std::make_shared<ServerControl>(filter);
        const ComRef<IDispatch> offered = ComRef<IDispatch>::Adopt(new com::ObjectDispatch(control));
        filter.control = offered.Get();
        const Registration registration(testing_support::kControlProgId, offered.Get());
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        control->Call("Reset", {});
    }
    CoRegisterMessageFilter(nullptr, nullptr);
    DestroyWindow(window);
    return 0;
}
