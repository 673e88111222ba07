#include "cad/com/win32_windows.h"

#include <windows.h>

#include "cad/com/com_ref.h"

namespace cad::com {

namespace {

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

// SetForegroundWindow is refused while another process holds the foreground
// lock; with the lock time-out at 0 it is not.
void ForegroundWithoutLock(HWND window) {
    DWORD timeout = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<ULONG_PTR>(timeout)),
                          SPIF_SENDCHANGE);
}

}  // namespace

// Every Windows that runs a 64-bit program is of the NT family above
// version 4, where joining the input of the foreground thread is the way.
bool ForceForegroundWindow(WindowHandle handle) {
    const HWND window = Hwnd(handle);
    if (!IsWindow(window)) return false;  // no CAD window found, or it has gone
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (GetForegroundWindow() == window) return true;

    const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD targetThread = GetWindowThreadProcessId(window, nullptr);
    bool done = false;
    if (AttachThreadInput(targetThread, foregroundThread, TRUE)) {
        BringWindowToTop(window);
        SetForegroundWindow(window);
        AttachThreadInput(targetThread, foregroundThread, FALSE);
        done = GetForegroundWindow() == window;
    }
    if (!done) ForegroundWithoutLock(window);
    return GetForegroundWindow() == window;
}

WindowHandle FindWindowByTitle(const std::string& title) {
    return reinterpret_cast<WindowHandle>(FindWindowW(nullptr, Utf16(title).c_str()));
}

bool SendCopyData(WindowHandle target, WindowHandle sender, const std::string& block) {
    COPYDATASTRUCT data{1, static_cast<DWORD>(block.size()), const_cast<char*>(block.data())};
    return SendMessageW(Hwnd(target), WM_COPYDATA, static_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data)) != 0;
}

}  // namespace cad::com
