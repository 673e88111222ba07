// Figures of the main window in a real X display (run by bench/window.sh):
//   window_bench startup LAUNCH_NS   time from launch to the first painted window
//   window_bench recalculate         "Recalcular Tabela" on 100,000 legs until
//                                    the grid is repainted, then scrolling
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Unit1.h"
#include "app/drawing_window.h"
#include "app/program_font.h"
#include "app/uLog.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

namespace {

// Uses the system clock because the result is compared with a LAUNCH_NS taken outside this
// process; a steady clock has no origin that both sides are sure to share.
long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs `then` once `widget` has been painted.
class FirstPaint : public QObject {
public:
    // The filter sees only events delivered after it is installed, so the probe has to exist
    // before the widget is shown. Its callback runs from the event loop, so it must outlive that
    // too.
    FirstPaint(QWidget* widget, std::function<void()> then) : then_(std::move(then)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            // The callback is moved out and then cleared explicitly, because a moved-from
            // std::function has no guaranteed state. The test of then_ above relies on it being
            // empty to ignore the second and later paints.
            auto then = std::move(then_);
            then_ = nullptr;
            // A filter is called before the widget handles the event, so calling the callback here
            // would stop the clock before anything is drawn.
            QTimer::singleShot(0, this, then);  // after the paint itself
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

// The time for the pending paint of `widget` to be done.
double MillisecondsUntilRepainted(QWidget* widget, QElapsedTimer& timer) {
    // repaint() paints at once instead of queueing, and processEvents() then handles what the
    // action left pending. The caller starts the timer before the action, so the figure includes
    // the action itself.
    widget->repaint();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::string TableOf100000Legs() {
    table::StringGrid grid = table::NewTraverseTable();
    for (int i = 0; i < 100'000; ++i) {
        table::EntryPanel panel;
        panel.angleMode = table::AngleMode::Azimuth;
        panel.pointName = std::to_string(i + 1);
        // 37 and 360 have no common factor, so the whole degrees run through all 360 values before
        // repeating: i = 10 gives 370 % 360, hence "10.2515". Distances cycle from 10.375 to
        // 99.375.
        panel.angle = std::to_string((i * 37) % 360) + ".2515";
        panel.distance = std::to_string(10 + i % 90) + ".375";
        table::AddLeg(grid, panel);
    }
    return table::CopyTableText(grid);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // Qt needs the application object before any widget or font is made, so this precedes the form
    // and the log.
    QApplication application(argc, argv);
    UseProgramFont();
    cad::CadLink link;
    TForm1 form1(link);
    TaLog aLog(&form1);
    form1.SetHistoryDialog(&aLog);

    if (mode == "startup" && argc > 2) {
        const long long launched = std::atoll(argv[2]);
        FirstPaint probe(&form1, [&] {
            std::printf("%.1f\n", static_cast<double>(NowNs() - launched) / 1e6);
            application.quit();
        });
        // Shown only after the probe is installed, otherwise the first paint could be missed and
        // the program would not quit.
        form1.show();
        return application.exec();
    }
    if (mode == "recalculate") {
        form1.show();
        // The table is loaded through the clipboard and Button1 before the timer starts, so the
        // cost of loading stays out of the figure.
        QGuiApplication::clipboard()->setText(QString::fromStdString(TableOf100000Legs()));
        form1.Button1->click();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        form1.Button4->click();
        std::printf("recalculate and repaint: %.1f ms\n", MillisecondsUntilRepainted(form1.sg1->viewport(), timer));

        QScrollBar* bar = form1.sg1->verticalScrollBar();
        double slowest = 0;
        double total = 0;
        constexpr int kSteps = 200;
        for (int step = 0; step < kSteps; ++step) {
            timer.restart();
            // Jumping 17 pages at a time leaves no row of the previous view on screen, so each
            // step has to draw a full page.
            bar->setValue(bar->value() + bar->pageStep() * 17);
            const double ms = MillisecondsUntilRepainted(form1.sg1->viewport(), timer);
            slowest = std::max(slowest, ms);
            total += ms;
        }
        std::printf("scrolling: %.2f ms per page on average, slowest %.2f ms\n", total / kSteps, slowest);
        return 0;
    }
    if (mode == "pan") {
        // The drawing window with 100,000 points and a polyline through them.
        auto drawing = cad::builtin::NewDrawing("grande.dxf");
        // Written straight into the map, past SetVariable, so the types must be the ones it would
        // store: a 16-bit integer here and a double for PDSIZE.
        drawing->variables["PDMODE"] = std::int16_t{34};
        drawing->variables["PDSIZE"] = 1.0;
        auto outline = std::make_shared<cad::builtin::Entity>();
        outline->kind = cad::builtin::EntityKind::LightweightPolyline;
        outline->layer = "0";
        for (int i = 0; i < 100'000; ++i) {
            auto point = std::make_shared<cad::builtin::Entity>();
            point->layer = "0";
            // x runs from 1000 to 50999.5 and y repeats every 977 points between 2000 and 2244,
            // which gives a wide saw-tooth.
            point->coordinates = {1000.0 + 0.5 * i, 2000.0 + 0.25 * (i % 977), 0};
            drawing->entities.push_back(point);
            outline->coordinates.push_back(point->coordinates[0]);
            outline->coordinates.push_back(point->coordinates[1]);
        }
        drawing->entities.push_back(outline);
        DrawingView view(nullptr);
        view.resize(900, 650);
        view.show();
        view.SetDrawing(drawing);
        // Gets the first paint of the drawing out of the way, so that the loop times panning only.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        double slowest = 0;
        double total = 0;
        constexpr int kFrames = 60;
        for (int frame = 0; frame < kFrames; ++frame) {
            timer.start();
            // Each frame is a whole drag of 5 pixels from the centre of the 900 by 650 view.
            // Ending with the release lets the next frame start again from the same position.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(450, 325), QPointF(450, 325), Qt::MiddleButton,
                              Qt::MiddleButton, Qt::NoModifier);
            QMouseEvent move(QEvent::MouseMove, QPointF(455, 325), QPointF(455, 325), Qt::NoButton, Qt::MiddleButton,
                             Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(455, 325), QPointF(455, 325), Qt::MiddleButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &press);
            QCoreApplication::sendEvent(&view, &move);
            QCoreApplication::sendEvent(&view, &release);
            const double ms = MillisecondsUntilRepainted(&view, timer);
            slowest = std::max(slowest, ms);
            total += ms;
        }
        std::printf("panning 100,000 entities: %.1f ms per frame on average, slowest %.1f ms\n", total / kFrames, slowest);
        return 0;
    }
    std::fprintf(stderr, "usage: window_bench startup LAUNCH_NS | recalculate | pan\n");
    return 2;
}
