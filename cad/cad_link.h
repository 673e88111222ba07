#pragma once

#include "cad/automation.h"
#include "cad/connection.h"
#include "cad/running_objects.h"
#include "cad/window_system.h"

namespace cad {

// What the CAD link keeps between its operations: the connection record, the
// selection set "TEMP", the window system it shows its messages through and
// the objects of this process that answer to an identifier (the built-in
// drawing while its window is open). The program's entry makes one and hands
// it to the main window; each test makes its own.
class CadLink {
public:
    CadLink() = default;
    CadLink(const CadLink&) = delete;
    CadLink& operator=(const CadLink&) = delete;
    // Lets every reference into the CAD go, before the objects it may hold.
    ~CadLink() { Disconnect(); }

    // Clears the connection record and the selection-set reference, which
    // releases every reference into the CAD.
    void Disconnect();

    // The window system in use; std::logic_error while none is set.
    WindowSystem& Windows() const;
    void SetWindowSystem(WindowSystem* windows) { windows_ = windows; }

    RunningObjects& LocalObjects() { return localObjects_; }

    tAcadParams CadConnection;
    Variant TempSelectionSet;  // the CAD's selection set "TEMP", from the first selection on

private:
    WindowSystem* windows_ = nullptr;
    RunningObjects localObjects_;
};

}  // namespace cad
