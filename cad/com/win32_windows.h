#pragma once

#include <string>

#include "cad/window_system.h"

// The window-system calls of the CAD link that only Windows has, on window
// handles (HWND) of any process.
namespace cad::com {

// Restores a minimised window and brings it to the foreground, also when
// another process owns the foreground; whether it is the foreground window.
bool ForceForegroundWindow(WindowHandle window);

// The top-level window with exactly this title, or 0.
WindowHandle FindWindowByTitle(const std::string& title);

// Sends the block synchronously as WM_COPYDATA (dwData 1, the whole block)
// from `sender`; true when the target answered non-zero.
bool SendCopyData(WindowHandle target, WindowHandle sender, const std::string& block);

}  // namespace cad::com
