#pragma once

#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "cad/builtin/drawing_model.h"
#include "cad/running_objects.h"

class QEventLoop;
class QLabel;
class QPainter;

// Shows a built-in drawing: points as PDMODE and PDSIZE say, with their
// names, polylines, layer colours. The wheel zooms about the cursor, the
// middle button pans. While the drawing asks for a point or a selection, a
// left click answers it.
class DrawingView : public QWidget {
public:
    explicit DrawingView(QWidget* parent);

    void SetDrawing(cad::builtin::DrawingRef drawing);
    void ZoomExtents();

    enum class Mode { Idle, PickPoint, Select };
    Mode mode = Mode::Idle;
    std::function<void(QPointF world)> pointPicked;
    std::function<void(const cad::builtin::EntityRef&)> entityClicked;
    std::function<void()> finished;  // Enter or a right click
    std::function<void()> cancelled; // Esc
    std::function<void(QPointF world)> pointerMoved;
    std::set<const cad::builtin::Entity*> highlighted;

    QPointF ToScreen(QPointF world) const;
    QPointF ToWorld(QPointF screen) const;
    // The entity drawn nearest to a screen position, within a few pixels.
    cad::builtin::EntityRef EntityAt(QPointF screen) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double PointSymbolSize() const;  // in pixels
    void DrawPolyline(QPainter& painter, const std::vector<double>& coordinates, const QRectF& visible) const;
    void DrawContext(QPainter& painter, const cad::builtin::ContextItem& item, const QRectF& visible) const;

    cad::builtin::DrawingRef drawing_;
    double scale_ = 1.0;  // pixels per drawing unit
    QPointF center_;      // the drawing point at the middle of the view
    bool panning_ = false;
    QPoint lastMouse_;
};

// The window of the built-in drawing. While it is open its drawing answers
// the automation calls under the built-in drawing's identifier, so the CAD
// buttons of the main window work against it; picks wait here in a nested
// event loop, with the main window taking no input meanwhile.
class DrawingWindow : public QMainWindow, public cad::builtin::Picker {
public:
    // The drawing answers under its identifier in `localObjects`, which must
    // outlive the window.
    DrawingWindow(QWidget* blockedWhilePicking, cad::RunningObjects& localObjects);
    ~DrawingWindow() override;

    void NewDrawing();
    // False, with the message shown, when the file cannot be read; the
    // drawing open before stays.
    bool OpenFrom(const std::string& path);
    bool SaveTo(const std::string& path);
    // The same through the file dialogs; false when the user gave it up.
    bool Open();
    bool Save();
    bool SaveAs();
    const std::string& FilePath() const { return path_; }
    bool IsModified() const { return modified_; }
    const cad::builtin::ApplicationRef& Application() const { return app_; }
    DrawingView* View() const { return view_; }
    QString StatusText() const;

    std::optional<std::array<double, 3>> GetPoint(const std::string& prompt) override;
    std::vector<cad::builtin::EntityRef> SelectOnScreen(const cad::builtin::Drawing& drawing) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Overwrite { Yes, No, SaveElsewhere };
    Overwrite AskBeforeOverwriting(const std::string& path);
    void Show(cad::builtin::DrawingRef drawing, const std::string& path);
    void UpdateTitle();
    void CommandSent(const std::string& line);
    void SetStatus(const QString& text);
    // Waits in a nested event loop, with the main window taking no input,
    // until the view's callbacks end the loop.
    void WaitForPick(const QString& prompt, DrawingView::Mode mode, QEventLoop& loop);

    QWidget* blocked_;
    cad::RunningObjects& localObjects_;
    DrawingView* view_;
    QLabel* status_;
    cad::builtin::ApplicationRef app_;
    std::string path_;
    std::string source_;                      // the file the drawing was opened from
    std::map<std::string, int> notWritten_;   // what that file holds that a save leaves out
    bool modified_ = false;
    std::function<void()> cancelPick_;
};
