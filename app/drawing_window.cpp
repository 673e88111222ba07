/*
 * Draws a built-in CAD drawing, turns mouse and keyboard input into picks, and opens and saves the
 * drawing as DXF. The view maps between drawing units and pixels with one centre and one scale,
 * which painting, hit tests, zooming and panning share. For a pick, the window puts callbacks into
 * the view, waits in a nested event loop and takes the callbacks out again before it returns the
 * answer. New and opened drawings both go in through Show, which resets the file state, so
 * OpenFrom records its source only afterwards. A save changes the path and the modified flag only
 * once the file is written.
 */
#include "app/drawing_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include "app/error_reporter.h"
#include "cad/builtin/dxf.h"
#include "cad/builtin/plane.h"
#include "cad/drawing.h"
#include "cad/connection.h"
#include "cad/running_objects.h"
#include "geometry/number_text.h"
#include "text/utf8_path.h"

namespace {

using cad::builtin::Entity;
using cad::builtin::EntityKind;
using cad::builtin::EntityRef;
using text_encoding::Utf8Path;
using text_encoding::Utf8Text;

// The usual CAD palette: 1 to 9 as named, 10 to 249 in hues of 15 degrees
// with five shades each in full and pale, 250 to 255 greys. 7 is black on the
// light background.
QColor PaletteColor(int index) {
    static const QColor named[10] = {Qt::black, Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta,
                                     Qt::black, QColor(128, 128, 128), QColor(192, 192, 192)};
    if (index >= 0 && index <= 9) return named[index];
    // The greys rise in steps of 40, from 51 at index 250 to 251 at index 255, so the value stays
    // within the 255 that fromHsv accepts.
    if (index >= 250 && index <= 255) return QColor::fromHsv(0, 0, 51 + 40 * (index - 250));
    if (index < 10 || index > 255) return Qt::black;
    // Index 30 gives hue 30 and shade 0, a full orange at value 255. Index 249 gives hue 345 and
    // shade 9, which is pale (saturation 127) at the darkest value, 38. Even shades are full, odd
    // ones pale, and each pair shares a value.
    const int hue = ((index - 10) / 10) * 15;
    const int shade = (index - 10) % 10;
    const int values[5] = {255, 165, 127, 76, 38};
    return QColor::fromHsv(hue, shade % 2 == 0 ? 255 : 127, values[shade / 2]);
}

// The name a point is tagged with, as it was typed.
QString PointLabel(const Entity& entity) {
    // Only the first xdata entry is looked at: it has to carry code 1001, otherwise the point has
    // no label and paintEvent writes nothing beside it.
    if (entity.xdata.empty() || entity.xdata[0].code != 1001) return {};
    return QString::fromStdString(cad::UnescapeAppName(entity.xdata[0].value.AsText()));
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Clamping t to 0..1 keeps the nearest point on the segment instead of its endless line. When
    // both ends coincide the division would be by zero, so t is 0 and the distance is the one to
    // a.
    const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

int VariableInteger(const cad::builtin::Drawing& drawing, const char* name) {
    // A variable the drawing does not hold reads as 0. The map is searched with find, so reading
    // never adds an entry. VariableReal follows the same rule.
    const auto found = drawing.variables.find(name);
    return found == drawing.variables.end() ? 0 : found->second.AsInteger();
}

double VariableReal(const cad::builtin::Drawing& drawing, const char* name) {
    const auto found = drawing.variables.find(name);
    return found == drawing.variables.end() ? 0 : found->second.AsDouble();
}

// Paths travel as UTF-8 text; on Windows the system's are UTF-16.
QString FileName(const std::string& path) { return QString::fromStdString(Utf8Text(Utf8Path(path).filename())); }

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // The overload with an error code does not throw for a file that does not exist but returns
    // false, so a save to a new name counts as a different file. Unlike a text comparison, this
    // also matches two spellings of one path.
    return !a.empty() && !b.empty() && std::filesystem::equivalent(Utf8Path(a), Utf8Path(b), error);
}

// The main window takes no input while the drawing waits for a pick.
class InputBlocked {
public:
    // Remembers whether the widget was enabled, so that one already disabled stays so after the
    // pick. A null widget is allowed and makes both ends do nothing.
    explicit InputBlocked(QWidget* widget) : widget_(widget), was_(widget != nullptr && widget->isEnabled()) {
        if (widget_ != nullptr) widget_->setEnabled(false);
    }
    ~InputBlocked() {
        if (widget_ != nullptr) widget_->setEnabled(was_);
    }

private:
    QWidget* widget_;
    bool was_;
};

}  // namespace

DrawingView::DrawingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrawingView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the coordinates in the
    // status line would stop following the pointer.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setMinimumSize(200, 150);
}

void DrawingView::SetDrawing(cad::builtin::DrawingRef drawing) {
    drawing_ = std::move(drawing);
    // The set holds raw pointers to entities of the previous drawing, which may be gone after the
    // assignment, so it is emptied along with the swap.
    highlighted.clear();
    ZoomExtents();
}

void DrawingView::ZoomExtents() {
    // The bounds start inside out, with the minimum above the maximum. The first finite point sets
    // them right, and if they are still reversed at the end there was nothing to show. Non-finite
    // coordinates are skipped because one of them would spoil the centre and the scale.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    auto add = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    if (drawing_) {
        for (const EntityRef& entity : drawing_->entities) {
            const std::vector<double>& c = entity->coordinates;
            // Points store three numbers per position and polylines two, so the step keeps a
            // point's third number from being read as an x.
            const size_t step = entity->kind == EntityKind::Point ? 3 : 2;
            for (size_t i = 0; i + 1 < c.size(); i += step) add(c[i], c[i + 1]);
        }
        for (const cad::builtin::ContextItem& item : drawing_->context) {
            for (size_t i = 0; i + 1 < item.path.size(); i += 2) add(item.path[i], item.path[i + 1]);
            if (item.kind != cad::builtin::ContextItem::Kind::Path) {
                add(item.x - item.radius, item.y - item.radius);
                add(item.x + item.radius, item.y + item.radius);
            }
        }
    }
    if (minX > maxX) {
        center_ = QPointF(0, 0);
        scale_ = 1.0;
    } else {
        center_ = QPointF((minX + maxX) / 2, (minY + maxY) / 2);
        // The floor of 1e-9 avoids a division by zero for a single point or a straight horizontal
        // or vertical line. The tighter direction decides: 100 by 100 units in a view of 900 by
        // 600 pixels gives min(9, 6) * 0.8 = 4.8 pixels per unit.
        const double spanX = std::max(maxX - minX, 1e-9);
        const double spanY = std::max(maxY - minY, 1e-9);
        scale_ = 0.8 * std::min(width() / spanX, height() / spanY);  // room for the labels
        // A view with no width or height would give a scale of 0, and ToWorld divides by the
        // scale. The negated comparison catches NaN too.
        if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1.0;
    }
    update();
}

QPointF DrawingView::ToScreen(QPointF world) const {
    // Drawing Y grows upwards and screen Y downwards, hence the subtraction from the middle. With
    // the centre at (0, 0), scale 2 and a view of 200 by 100, the point (10, 10) lands at (120,
    // 30). ToWorld is the exact inverse, so a change to one has to be made in both.
    return {(world.x() - center_.x()) * scale_ + width() / 2.0, height() / 2.0 - (world.y() - center_.y()) * scale_};
}

QPointF DrawingView::ToWorld(QPointF screen) const {
    return {(screen.x() - width() / 2.0) / scale_ + center_.x(), (height() / 2.0 - screen.y()) / scale_ + center_.y()};
}

double DrawingView::PointSymbolSize() const {
    // A positive PDSIZE is in drawing units and grows with the zoom, while a negative one is a
    // percentage of the view's height and keeps its size on screen. At 600 pixels high, -10 gives
    // 60 pixels, and 0 or a missing value gives 30.
    const double pdsize = drawing_ ? VariableReal(*drawing_, "PDSIZE") : 0;
    if (pdsize > 0) return pdsize * scale_;
    const double percent = pdsize < 0 ? -pdsize : 5.0;  // a share of the view's height
    return height() * percent / 100.0;
}

// Measures in pixels, so the reach feels the same at any zoom. Only entities can be hit; the
// drawing's context items are not searched. Returns null when nothing lies within reach.
cad::builtin::EntityRef DrawingView::EntityAt(QPointF screen) const {
    if (!drawing_) return nullptr;
    constexpr double kReach = 5.0;  // pixels
    EntityRef nearest;
    double best = kReach;
    for (const EntityRef& entity : drawing_->entities) {
        const std::vector<double>& c = entity->coordinates;
        double distance = std::numeric_limits<double>::max();
        if (entity->kind == EntityKind::Point && c.size() >= 2) {
            const QPointF p = ToScreen({c[0], c[1]});
            distance = std::hypot(p.x() - screen.x(), p.y() - screen.y());
        } else {
            // The outline is worked out only for polylines with a shape; the others are read in
            // place through the reference, without a copy. Clicks are thus tested against the same
            // path paintEvent draws.
            const std::vector<double> outline = entity->shape ? cad::builtin::PolylineOutline(*entity) : std::vector<double>();
            const std::vector<double>& path = entity->shape ? outline : c;
            for (size_t i = 0; i + 3 < path.size(); i += 2) {
                distance = std::min(distance, DistanceToSegment(screen, ToScreen({path[i], path[i + 1]}), ToScreen({path[i + 2], path[i + 3]})));
            }
        }
        // The limit shrinks with each hit, and the equal case goes to the later entity. For two
        // points at the same place that is the one painted last, on top.
        if (distance <= best) {
            best = distance;
            nearest = entity;
        }
    }
    return nearest;
}

void DrawingView::paintEvent(QPaintEvent*) {
    if (!drawing_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    std::map<std::string, QColor> layerColours;
    for (const auto& layer : drawing_->layers) layerColours[layer->name] = PaletteColor(layer->color);
    const std::string* lastLayer = nullptr;  // entities come in runs of one layer
    QColor lastLayerColour;
    auto colourOfLayer = [&](const std::string& layer, std::int32_t color) {
        // A colour from 1 to 255 is the item's own; other values take the colour of its layer, or
        // black if the layer is not listed. The last layer's name is kept by pointer, which works
        // because the names stay in the drawing throughout the paint.
        if (color >= 1 && color <= 255) return PaletteColor(color);
        if (lastLayer == nullptr || *lastLayer != layer) {
            const auto found = layerColours.find(layer);
            lastLayerColour = found == layerColours.end() ? QColor(Qt::black) : found->second;
            lastLayer = &layer;
        }
        return lastLayerColour;
    };
    auto colourOf = [&](const Entity& entity) {
        if (!highlighted.empty() && highlighted.count(&entity) > 0) return QColor(255, 140, 0);
        return colourOfLayer(entity.layer, entity.color);
    };

    // The margin of 20 pixels still draws a symbol whose centre is just outside the view but whose
    // arms or label reach into it.
    const QRectF visible = QRectF(rect()).adjusted(-20, -20, 20, 20);
    // Context goes first, so that the entities, which can be picked, are painted over it.
    for (const cad::builtin::ContextItem& item : drawing_->context) {
        painter.setPen(colourOfLayer(item.layer, item.color));
        DrawContext(painter, item, visible);
    }
    const int pdmode = VariableInteger(*drawing_, "PDMODE");
    const double size = PointSymbolSize();
    const double half = size / 2;
    // Point names at the labels' height once the drawing is labelled, at the
    // window's text size before.
    QFont labelFont = font();
    // The 400 pixel cap keeps the font size bounded when the user zooms far in. QFontInfo gives
    // the size in pixels even where the window's font is set in points.
    const int labelPixels = drawing_->labelHeight > 0 ? static_cast<int>(std::min(drawing_->labelHeight * scale_, 400.0))
                                                      : QFontInfo(labelFont).pixelSize();
    std::vector<std::pair<QRgb, QVector<QPointF>>> dots;  // points too small for their symbol, drawn at once by colour
    for (const EntityRef& entity : drawing_->entities) {
        const std::vector<double>& c = entity->coordinates;
        const QColor colour = colourOf(*entity);
        if (entity->kind == EntityKind::LightweightPolyline) {
            painter.setPen(colour);
            DrawPolyline(painter, entity->shape ? cad::builtin::PolylineOutline(*entity) : c, visible);
            continue;
        }
        if (c.size() < 2) continue;
        const QPointF p = ToScreen({c[0], c[1]});
        if (!visible.contains(p)) continue;
        if (size < 3) {
            // Neighbouring points of one colour share a batch, and a change of colour starts a new
            // one. These points get neither symbol nor label, and they are drawn after the loop,
            // so above the polylines.
            if (dots.empty() || dots.back().first != colour.rgb()) dots.push_back({colour.rgb(), {}});
            dots.back().second.push_back(p);
            continue;
        }
        painter.setPen(colour);
        // The remainder by 32 picks the figure, and the bits 32 and 64 add a circle and a square
        // around it. PDMODE 34 is 2 + 32: a cross inside a circle. Figures without a case of their
        // own are drawn as a dot.
        switch (pdmode % 32) {
            case 2: painter.drawLine(p - QPointF(half, 0), p + QPointF(half, 0)); painter.drawLine(p - QPointF(0, half), p + QPointF(0, half)); break;
            case 3: painter.drawLine(p - QPointF(half, half), p + QPointF(half, half)); painter.drawLine(p + QPointF(-half, half), p + QPointF(half, -half)); break;
            case 1: break;
            default: painter.drawPoint(p);
        }
        if (pdmode & 32) painter.drawEllipse(p, half, half);
        if (pdmode & 64) painter.drawRect(QRectF(p - QPointF(half, half), QSizeF(size, size)));
        const QString label = PointLabel(*entity);
        // Names less than 4 pixels high could not be read and would only slow the paint, so they
        // are left out.
        if (!label.isEmpty() && labelPixels >= 4) {
            if (labelFont.pixelSize() != labelPixels) labelFont.setPixelSize(labelPixels);
            painter.setFont(labelFont);
            painter.drawText(p + QPointF(half + 3, -half - 2), label);
        }
    }
    for (const auto& [colour, points] : dots) {
        painter.setPen(QColor::fromRgb(colour));
        painter.drawPoints(points.data(), static_cast<int>(points.size()));
    }
}

// An arc as straight pieces no further than half a pixel from it; a text
// at its height, left out when too small to read.
void DrawingView::DrawContext(QPainter& painter, const cad::builtin::ContextItem& item, const QRectF& visible) const {
    using Kind = cad::builtin::ContextItem::Kind;
    if (item.kind == Kind::Path) {
        DrawPolyline(painter, item.path, visible);
        return;
    }
    const QPointF at = ToScreen({item.x, item.y});
    if (item.kind == Kind::Arc) {
        const double radius = item.radius * scale_;
        // Tests the box of the whole circle, not of the arc, so an arc may pass with its drawn
        // part outside the view. A radius that is not finite would make the box and the points
        // meaningless.
        if (!std::isfinite(radius) || !QRectF(at - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)).intersects(visible)) return;
        if (radius < 1) {
            painter.drawPoint(at);
            return;
        }
        // A chord over the angle s strays from the circle by r * (1 - cos(s / 2)), and solving
        // that for half a pixel gives this step. At a radius of 100 pixels the step is about 0.2,
        // so a full circle takes 32 pieces. The clamp to 720 bounds the work on arcs magnified far
        // beyond the view.
        const double step = radius > 0.5 ? 2 * std::acos(1 - 0.5 / radius) : std::numbers::pi / 2;
        const double sweep = item.end - item.start;
        const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 2, 720);
        QVector<QPointF> points;
        points.reserve(pieces + 1);
        for (int i = 0; i <= pieces; ++i) {
            const double angle = item.start + sweep * i / pieces;
            // The sine is negated because screen Y points down; growing angles then run
            // anticlockwise, as in the drawing.
            points.push_back(at + QPointF(radius * std::cos(angle), -radius * std::sin(angle)));
        }
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    const double pixels = item.height * scale_;
    // Written as a negation so that a height of NaN is also turned away.
    if (!(pixels >= 4) || pixels > 2000 || item.text.empty()) return;
    const double lineStep = pixels * 5 / 3;  // a CAD's line spacing
    const double reach = pixels * static_cast<double>(item.text.size()) + lineStep;  // no line goes further
    // The square is centred on the text's anchor, so the rotation need not be worked out before
    // the test.
    if (!QRectF(at - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).intersects(visible)) return;
    // A CAD's text height is that of its capitals.
    QFont font = painter.font();
    font.setPixelSize(100);
    // Measuring at 100 pixels gives the share of the font size that capitals take up. With a share
    // of 0.7, text of 14 pixels needs a font of 20. The fixed 0.7 stands in for fonts that report
    // no capital height.
    const double capitals = QFontMetricsF(font).capHeight() / 100;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels / (capitals > 0 ? capitals : 0.7)))));
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (const QString& paragraph : QString::fromStdString(item.text).split(QLatin1Char('\n'))) {
        if (item.width <= 0) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {  // wrapped at the text's width
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A line is broken only if it already holds something, so a word wider than the whole
            // width gets a line to itself. The width is in drawing units and has to be scaled
            // before it is compared with the font's pixels.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > item.width * scale_) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    // The saved state keeps this text's font, shift and rotation from carrying over to the next
    // item, which is drawn with the same painter.
    painter.save();
    painter.setFont(font);
    painter.translate(at);
    // The angle is in radians and anticlockwise, while QPainter takes degrees and turns clockwise,
    // hence the conversion and the sign.
    painter.rotate(-item.rotation * 180 / std::numbers::pi);
    for (int i = 0; i < lines.size(); ++i) painter.drawText(QPointF(0, i * lineStep), lines[i]);
    painter.restore();
}

// Vertices closer than a pixel to the last one drawn add nothing to the
// picture, and runs of segments wholly off the view are left out.
void DrawingView::DrawPolyline(QPainter& painter, const std::vector<double>& c, const QRectF& visible) const {
    QVector<QPointF> run;
    QPointF previous;
    bool previousInside = false;
    for (size_t i = 0; i + 1 < c.size(); i += 2) {
        const QPointF p = ToScreen({c[i], c[i + 1]});
        const bool inside = visible.contains(p);
        // The last vertex is exempt from the thinning below, so a polyline ends exactly where its
        // coordinates say.
        const bool last = i + 3 >= c.size();
        if (!inside && !previousInside && i > 0 && !QRectF(previous, p).normalized().intersects(visible)) {
            if (run.size() > 1) painter.drawPolyline(run.data(), static_cast<int>(run.size()));
            run.clear();
        } else if (!run.isEmpty() && !last && std::abs(p.x() - run.back().x()) < 0.7 && std::abs(p.y() - run.back().y()) < 0.7) {
            // The distance is taken from the last vertex kept, not the last one seen, so many tiny
            // steps add up until one is drawn. The skipped vertex still becomes previous, as the
            // next segment starts from it.
            previous = p;
            previousInside = inside;
            continue;
        }
        // A run that begins again midway needs the vertex before p, otherwise the segment leading
        // to p would be missing.
        if (run.isEmpty() && i > 0) run.push_back(previous);
        run.push_back(p);
        previous = p;
        previousInside = inside;
    }
    if (run.size() > 1) painter.drawPolyline(run.data(), static_cast<int>(run.size()));
}

void DrawingView::wheelEvent(QWheelEvent* event) {
    const QPointF anchor = ToWorld(event->position());
    // One usual wheel notch is 120 units, which zooms by about 1.2. Because the factor is a power,
    // turning back by the same amount restores the scale, and fine touchpad steps add up to the
    // same result. The clamp keeps the scale above zero for ToWorld.
    const double factor = std::pow(1.0015, event->angleDelta().y());
    scale_ = std::clamp(scale_ * factor, 1e-12, 1e12);
    const QPointF moved = ToWorld(event->position());
    center_ += anchor - moved;  // the point under the cursor stays there
    update();
}

void DrawingView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        lastMouse_ = event->pos();
        return;
    }
    if (event->button() == Qt::RightButton && mode == Mode::Select && finished) {
        finished();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (mode == Mode::PickPoint && pointPicked) pointPicked(ToWorld(event->position()));
    if (mode == Mode::Select && entityClicked) {
        // A click that hits nothing is ignored and the selection goes on. The local reference
        // keeps the entity alive during the callback.
        if (EntityRef entity = EntityAt(event->position())) entityClicked(entity);
    }
}

void DrawingView::mouseMoveEvent(QMouseEvent* event) {
    if (pointerMoved) pointerMoved(ToWorld(event->position()));
    if (panning_) {
        const QPoint delta = event->pos() - lastMouse_;
        lastMouse_ = event->pos();
        // The drawing follows the hand, so the centre moves the opposite way. Y changes sign once
        // more because the screen's Y runs downwards.
        center_ -= QPointF(delta.x() / scale_, -delta.y() / scale_);
        update();
    }
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) panning_ = false;
}

void DrawingView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && cancelled) {
        cancelled();
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mode == Mode::Select && finished) {
        finished();
    } else {
        // Keys not used here go to the base class, which lets the parent widgets have them. That
        // includes Esc and Enter while no pick is waiting.
        QWidget::keyPressEvent(event);
    }
}

// The window deletes itself on close, so it has to be created with new. The view and the status
// label must exist before NewDrawing, which uses the view, and the object is registered last, so
// that automation calls find an active drawing.
DrawingWindow::DrawingWindow(QWidget* blockedWhilePicking, cad::RunningObjects& localObjects)
    : blocked_(blockedWhilePicking), localObjects_(localObjects), app_(std::make_shared<cad::builtin::Application>()) {
    setObjectName(QStringLiteral("DrawingWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    app_->picker = this;
    view_ = new DrawingView(this);
    setCentralWidget(view_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("DrawingStatus"));
    statusBar()->addWidget(status_, 1);
    QAction* extents = menuBar()->addAction(QStringLiteral("Zoom Extensão"));
    connect(extents, &QAction::triggered, this, [this] { view_->ZoomExtents(); });
    resize(900, 650);
    view_->pointerMoved = [this](QPointF world) {
        // The coordinates are shown only when idle, as they would otherwise overwrite the prompt
        // of a pick.
        if (view_->mode == DrawingView::Mode::Idle) {
            SetStatus(QStringLiteral("X ") + QString::fromStdString(geometry::FormatFixed(world.x(), 15, 3)) +
                      QStringLiteral("  Y ") + QString::fromStdString(geometry::FormatFixed(world.y(), 15, 3)));
        }
    };
    NewDrawing();
    localObjects_.Register(cad::kBuiltInDrawingProgId, cad::builtin::AutomationObject(app_));
}

// closeEvent revokes as well; this covers a window destroyed without being closed.
DrawingWindow::~DrawingWindow() { localObjects_.Revoke(cad::kBuiltInDrawingProgId); }

// The empty path makes the first Save ask for a name.
void DrawingWindow::NewDrawing() { Show(cad::builtin::NewDrawing("Desenho1.dwg"), {}); }

bool DrawingWindow::OpenFrom(const std::string& path) {
    try {
        cad::builtin::DxfContents contents = cad::builtin::OpenDxf(path);
        // Reached only once the file has been read, so a failure leaves the present drawing
        // untouched. Show clears the source and the list of what is not written, which is why both
        // are filled in after it.
        Show(contents.drawing, path);
        source_ = path;
        notWritten_ = contents.notWritten;
        QStringList skipped;
        for (const auto& [type, count] : contents.skipped) skipped << QStringLiteral("%1 %2").arg(count).arg(QString::fromStdString(type));
        if (!skipped.isEmpty()) SetStatus(QStringLiteral("Entidades não mostradas: ") + skipped.join(QStringLiteral(", ")));
        return true;
    } catch (const cad::builtin::DxfError& error) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Abrir DXF"), QString::fromUtf8(error.what()), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("DxfError"));
        box.exec();
        return false;
    }
}

// A save over the file the drawing came from would take out of it what the
// drawing does not write back: the user sees what, and saves under a new
// name unless they choose otherwise.
DrawingWindow::Overwrite DrawingWindow::AskBeforeOverwriting(const std::string& path) {
    // Nothing is asked for a new drawing, for a file whose content is written back in full, or for
    // a different target.
    if (notWritten_.empty() || !SameFile(source_, path)) return Overwrite::Yes;
    QStringList lost;
    for (const auto& [type, count] : notWritten_) lost << QStringLiteral("%1: %2").arg(QString::fromStdString(type)).arg(count);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Salvar DXF"),
                    QStringLiteral("O arquivo %1 contém objetos que este desenho mostra ou lê, mas não grava:\n\n%2\n\n"
                                   "Salvar por cima do arquivo os apagaria dele. Salve com outro nome para mantê-lo.")
                        .arg(FileName(path), lost.join(QLatin1Char('\n'))),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("DxfOverwrite"));
    QPushButton* saveAs = box.addButton(QStringLiteral("Salvar como..."), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(QStringLiteral("Substituir mesmo assim"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(saveAs);
    box.exec();
    if (box.clickedButton() == saveAs) return Overwrite::SaveElsewhere;
    // Closing the box or pressing Esc counts as the cancel button and ends in No.
    return box.clickedButton() == replace ? Overwrite::Yes : Overwrite::No;
}

bool DrawingWindow::SaveTo(const std::string& path) {
    switch (AskBeforeOverwriting(path)) {
        case Overwrite::No: return false;
        // SaveAs comes back here with the new name, so choosing the source file again asks again.
        case Overwrite::SaveElsewhere: return SaveAs();
        case Overwrite::Yes: break;
    }
    try {
        cad::builtin::SaveDxf(*app_->active, path);
    } catch (const cad::builtin::DxfError& error) {
        QMessageBox::warning(this, QStringLiteral("Salvar DXF"), QString::fromUtf8(error.what()));
        return false;
    }
    // After a save under another name the list stays, so a later save back over the source still
    // warns.
    if (SameFile(source_, path)) notWritten_.clear();  // the file holds no more
    path_ = path;
    modified_ = false;
    UpdateTitle();
    SetStatus(QStringLiteral("Salvo em ") + QString::fromStdString(path));
    return true;
}

bool DrawingWindow::Open() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir DXF"), {}, QStringLiteral("Desenhos DXF (*.dxf)"));
    return !path.isEmpty() && OpenFrom(path.toStdString());
}

bool DrawingWindow::Save() { return path_.empty() ? SaveAs() : SaveTo(path_); }

bool DrawingWindow::SaveAs() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar DXF como"), {}, QStringLiteral("Desenhos DXF (*.dxf)"));
    if (path.isEmpty()) return false;
    // Typing planta gives planta.dxf, while PLANTA.DXF stays as typed.
    if (!path.endsWith(QStringLiteral(".dxf"), Qt::CaseInsensitive)) path += QStringLiteral(".dxf");
    return SaveTo(path.toStdString());
}

void DrawingWindow::Show(cad::builtin::DrawingRef drawing, const std::string& path) {
    // The callbacks are in place before the drawing becomes the active one, so no change made
    // through automation goes unnoticed. Both capture this window.
    drawing->changed = [this] {
        modified_ = true;
        view_->update();
    };
    drawing->commandSent = [this](const std::string& line) { CommandSent(line); };
    app_->drawings = {drawing};
    app_->active = drawing;
    path_ = path;
    // These belong to the file of the previous drawing; left in place, they would make a save of
    // the new one ask about objects it never had.
    source_.clear();
    notWritten_.clear();
    modified_ = false;
    view_->SetDrawing(drawing);
    UpdateTitle();
}

void DrawingWindow::UpdateTitle() {
    const QString name = path_.empty() ? QString::fromStdString(app_->active->name)
                                       : FileName(path_);
    setWindowTitle(QStringLiteral("Quorvel Desenho - ") + name);
    app_->caption = windowTitle().toStdString();  // the CAD's caption names its window
}

// The add-on's commands, carried out by the drawing, said in the status
// line; anything else is reported, not failed.
void DrawingWindow::CommandSent(const std::string& line) {
    const QString command = QString::fromStdString(cad::builtin::CommandName(line));
    if (command == QStringLiteral("_.estilos")) {
        SetStatus(QStringLiteral("Estilos prontos."));
    } else if (command == QStringLiteral("_.rotular")) {
        SetStatus(QStringLiteral("Pontos rotulados."));
    } else {
        SetStatus(QStringLiteral("Comando desconhecido: ") + command);
    }
    view_->ZoomExtents();
}

void DrawingWindow::SetStatus(const QString& text) {
    status_->setText(text);
    status_->setToolTip(text);  // the whole of a line too long for the bar
}

QString DrawingWindow::StatusText() const { return status_->text(); }

// The caller sets the view's callbacks first, and at least one of them must quit the loop or this
// never returns. The focus goes to the view so that Esc and Enter reach it.
void DrawingWindow::WaitForPick(const QString& prompt, DrawingView::Mode mode, QEventLoop& loop) {
    show();
    raise();
    activateWindow();
    view_->setFocus();
    SetStatus(prompt);
    view_->mode = mode;
    // A copy of the cancel callback lets closeEvent end the wait as Esc would.
    cancelPick_ = view_->cancelled;
    {
        InputBlocked blocked(blocked_);
        loop.exec();
    }
    view_->mode = DrawingView::Mode::Idle;
    // The callbacks refer to local variables of GetPoint or SelectOnScreen, so they must be gone
    // before those return.
    view_->pointPicked = nullptr;
    view_->entityClicked = nullptr;
    view_->finished = nullptr;
    view_->cancelled = nullptr;
    cancelPick_ = nullptr;
    SetStatus({});
}

// Empty when the user cancels. A picked point has z 0, since the view is flat.
std::optional<std::array<double, 3>> DrawingWindow::GetPoint(const std::string& prompt) {
    std::optional<std::array<double, 3>> picked;
    QEventLoop loop;
    view_->pointPicked = [&](QPointF world) {
        picked = std::array<double, 3>{world.x(), world.y(), 0};
        loop.quit();
    };
    view_->cancelled = [&] { loop.quit(); };
    WaitForPick(QString::fromStdString(prompt), DrawingView::Mode::PickPoint, loop);
    return picked;
}

// Returns the entities in the order they were clicked. Esc empties the list, so a cancelled
// selection looks the same as one finished with nothing picked.
std::vector<cad::builtin::EntityRef> DrawingWindow::SelectOnScreen(const cad::builtin::Drawing&) {
    std::vector<EntityRef> picked;
    QEventLoop loop;
    view_->entityClicked = [&](const EntityRef& entity) {
        const auto found = std::find(picked.begin(), picked.end(), entity);
        if (found == picked.end()) {
            picked.push_back(entity);
            view_->highlighted.insert(entity.get());
        } else {  // a second click takes it back out
            picked.erase(found);
            view_->highlighted.erase(entity.get());
        }
        view_->update();
    };
    view_->finished = [&] { loop.quit(); };
    view_->cancelled = [&] {
        picked.clear();
        loop.quit();
    };
    WaitForPick(QStringLiteral("Selecione objetos:"), DrawingView::Mode::Select, loop);
    view_->highlighted.clear();
    view_->update();
    return picked;
}

void DrawingWindow::closeEvent(QCloseEvent* event) {
    if (cancelPick_) cancelPick_();  // a pick in progress ends as cancelled
    if (modified_) {
        const auto answer = QMessageBox::question(this, QStringLiteral("Quorvel Desenho"),
                                                  QStringLiteral("Salvar as alterações do desenho?"),
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Save returns false both when the user gives up the dialog and when writing fails; either
        // way the window stays open with its changes.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
            event->ignore();
            return;
        }
    }
    // Revoked at once, because the window itself is deleted only later, when control returns to
    // the event loop.
    localObjects_.Revoke(cad::kBuiltInDrawingProgId);
    event->accept();
}
