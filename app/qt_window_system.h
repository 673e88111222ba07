#pragma once

#include "cad/window_system.h"

class QWidget;

// The CAD link's window-system needs answered with Qt. The program has no
// hidden application window: the main window owns the message boxes.
class QtWindowSystem : public cad::WindowSystem {
public:
    explicit QtWindowSystem(QWidget* mainWindow) : mainWindow_(mainWindow) {}

    cad::WindowHandle ApplicationWindow() override;
    cad::WindowHandle MainWindow() override;
    void ShowMessage(const std::string& title, const std::string& text) override;
    std::string InputQuery(const std::string& title, const std::string& label, const std::string& proposed) override;
    void MinimizeApplication() override;
    void RestoreApplication() override;
    void RepaintMainWindow() override;
    bool ForceForegroundWindow(cad::WindowHandle window) override;
    cad::WindowHandle FindWindowByTitle(const std::string& title) override;
    bool SendCopyData(cad::WindowHandle target, const std::string& block) override;

private:
    QWidget* mainWindow_;
};
