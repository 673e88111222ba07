#pragma once

#include <cstdint>
#include <string>

// What the CAD link needs of the window system: message boxes, the scale
// dialog, minimising and restoring the program, bringing windows to the front
// and finding one by its title. app/ answers it with Qt; tests with a script.
namespace cad {

using WindowHandle = std::uintptr_t;  // 0 for none

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The top-level window that owns the program's windows and message boxes,
    // and the main window.
    virtual WindowHandle ApplicationWindow() = 0;
    virtual WindowHandle MainWindow() = 0;

    // A modal box with one OK button, owned by the application window.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    // A modal box with a text, an OK and a Cancel button; Cancel gives the
    // proposed text back.
    virtual std::string InputQuery(const std::string& title, const std::string& label,
                                   const std::string& proposed) = 0;

    virtual void MinimizeApplication() = 0;
    virtual void RestoreApplication() = 0;
    virtual void RepaintMainWindow() = 0;

    // Restores the window when minimised and brings it to the front; whether
    // it is in the foreground then.
    virtual bool ForceForegroundWindow(WindowHandle window) = 0;
    // A top-level window with exactly this title, or 0.
    virtual WindowHandle FindWindowByTitle(const std::string& title) = 0;
    // The WM_COPYDATA channel of CAD versions before 15: true when the window
    // took the block. Only Windows has it.
    virtual bool SendCopyData(WindowHandle target, const std::string& block) = 0;
};

}  // namespace cad
