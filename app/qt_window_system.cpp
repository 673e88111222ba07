#include "app/qt_window_system.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

#ifdef _WIN32
#include "cad/com/win32_windows.h"
#endif

namespace {

#ifdef _WIN32
// Window handles are the system's, so that the CAD's windows, in another
// process, are reached as our own are.
cad::WindowHandle HandleOf(QWidget* widget) { return static_cast<cad::WindowHandle>(widget->winId()); }
#else
// Elsewhere every window the CAD link meets is one of ours.
cad::WindowHandle HandleOf(QWidget* widget) { return reinterpret_cast<cad::WindowHandle>(widget); }

// The top-level window behind a handle, when it still exists.
QWidget* WindowOf(cad::WindowHandle handle) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (HandleOf(window) == handle) return window;
    }
    return nullptr;
}
#endif

}  // namespace

cad::WindowHandle QtWindowSystem::ApplicationWindow() { return HandleOf(mainWindow_); }

cad::WindowHandle QtWindowSystem::MainWindow() { return HandleOf(mainWindow_); }

void QtWindowSystem::ShowMessage(const std::string& title, const std::string& text) {
    const QString caption = title.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(title);
    // The texts break their lines with a carriage return, as message boxes on Windows do.
    QMessageBox box(QMessageBox::NoIcon, caption, QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    QMessageBox::Ok, mainWindow_);
    box.setObjectName(QStringLiteral("CadMessage"));
    box.exec();
}

std::string QtWindowSystem::InputQuery(const std::string& title, const std::string& label, const std::string& proposed) {
    QInputDialog dialog(mainWindow_);
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(label));
    dialog.setTextValue(QString::fromStdString(proposed));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().toStdString() : proposed;
}

void QtWindowSystem::MinimizeApplication() { mainWindow_->showMinimized(); }

void QtWindowSystem::RestoreApplication() {
    if (mainWindow_->isMinimized()) mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
}

void QtWindowSystem::RepaintMainWindow() { mainWindow_->repaint(); }

#ifdef _WIN32

bool QtWindowSystem::ForceForegroundWindow(cad::WindowHandle handle) { return cad::com::ForceForegroundWindow(handle); }

cad::WindowHandle QtWindowSystem::FindWindowByTitle(const std::string& title) {
    return cad::com::FindWindowByTitle(title);
}

bool QtWindowSystem::SendCopyData(cad::WindowHandle target, const std::string& block) {
    return cad::com::SendCopyData(target, ApplicationWindow(), block);
}

#else

bool QtWindowSystem::ForceForegroundWindow(cad::WindowHandle handle) {
    QWidget* window = WindowOf(handle);
    if (window == nullptr) return false;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}

cad::WindowHandle QtWindowSystem::FindWindowByTitle(const std::string& title) {
    const QString wanted = QString::fromStdString(title);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == wanted) return HandleOf(window);
    }
    return 0;
}

bool QtWindowSystem::SendCopyData(cad::WindowHandle, const std::string&) { return false; }  // Windows only

#endif
