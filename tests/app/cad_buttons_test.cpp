// The two CAD buttons of the main window, against no CAD and against the
// built-in drawing's model with scripted picks.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <memory>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "cad/builtin/drawing_model.h"
#include "table/text_exchange.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"

namespace {

// Drives Button3 (draw) and Button6 (read a polyline) through real clicks in a window that each
// test opens anew. Tables go in through the clipboard, message and scale boxes are answered and
// logged in `dialogs`, and results are read as copied table text or from the drawing's entities.
// Picks replaces the user at the drawing with queued points and a fixed selection. The second test
// hands the polyline Button3 drew to Button6, so its two halves depend on their order.
class Picks : public cad::builtin::Picker {
public:
    std::deque<std::array<double, 3>> points;
    std::vector<cad::builtin::EntityRef> selection;

    std::optional<std::array<double, 3>> GetPoint(const std::string&) override {
        if (points.empty()) return std::nullopt;
        const auto point = points.front();
        points.pop_front();
        return point;
    }
    std::vector<cad::builtin::EntityRef> SelectOnScreen(const cad::builtin::Drawing&) override { return selection; }
};

// Each of the seven names is followed by a tab, so the line has eight cells, the last one empty.
// The blank row of seven tabs has the same width.
const QString kHeaderLine = QStringLiteral("Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n");

}  // namespace

class CadButtonsTest : public QObject {
    Q_OBJECT

private:
    testing_support::ProgramWindow form;
    QStringList dialogs;  // "title|text" of each message box, and "scale" for each scale dialog answered
    // Unlike `dialogs`, this is not reset by init, so a test that meets the scale dialog sets it
    // before the click.
    QString scaleAnswer;

    void Click(QPushButton* button) { testing_support::ClickAnsweringDialogs(button, dialogs, scaleAnswer); }

    void PasteTable(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        form->Button1->click();
    }

    QString Table() { return QString::fromStdString(table::CopyTableText(form->Table())); }

private slots:
    void initTestCase() { UseProgramFont(); }

    void init() {
        QVERIFY(QTest::qWaitForWindowExposed(form.Open()));
        dialogs.clear();
    }

    void cleanup() { form.Close(); }

    void withoutACadBothButtonsSayHowItIs() {
        PasteTable(kHeaderLine + QStringLiteral("1\t10\t0\t\t0\t10\t\t\r\n") + QStringLiteral("\t\t\t\t\t\t\t\r\n"));
        // Recalculating first puts the table in the form a later recalculation leaves, so the
        // final comparison with `before` fails only on a real change.
        form->Button4->click();  // the import recalculates the table it leaves
        const QString before = Table();
        const QString message = QStringLiteral(
            "Erro: AutoCAD não encontrado!!!|O AutoCAD deve estar aberto para que o sistema possa funcionar.");
        Click(form->Button3);
        QCOMPARE(dialogs, QStringList{message});
        Click(form->Button6);
        // The log is not cleared between the clicks, so the second message joins the first.
        QCOMPARE(dialogs, QStringList({message, message}));
        QCOMPARE(Table(), before);
    }

    void drawThenFillFromThePolyline() {
        auto app = std::make_shared<cad::builtin::Application>();
        Picks picks;
        picks.points.push_back({1000, 2000, 0});
        // The application keeps only the address of `picks`, which must therefore outlive both
        // clicks.
        app->picker = &picks;
        app->drawings.push_back(cad::builtin::NewDrawing("Desenho1.dwg"));
        app->active = app->drawings.back();
        form.Link().LocalObjects().Register(cad::kBuiltInDrawingProgId, cad::builtin::AutomationObject(app));

        // The coordinates are running totals: 50 at 36.5212 gives 30 and 40, then 60 due north
        // raises only the north, from 40 to 100.
        PasteTable(kHeaderLine + QStringLiteral("A\t50\t36.5212\t\t30\t40\tRua A\t\r\nB\t60\t0\t\t30\t100\tRua B\t\r\n") +
                   QStringLiteral("\t\t\t\t\t\t\t\r\n"));
        scaleAnswer = QStringLiteral("250");
        Click(form->Button3);
        QCOMPARE(dialogs, QStringList{QStringLiteral("scale Indique a escala do desenho|Escala 1/|500")});
        QCOMPARE(app->active->variables["USERR1"].AsDouble(), 250.0);
        QCOMPARE(app->active->entities.size(), size_t{4});  // the start, two legs, the polyline
        const cad::builtin::EntityRef outline = app->active->entities.back();
        // Flat x, y pairs, each the picked start plus the leg's total: 1000+30 and 2000+40, then
        // 1000+30 and 2000+100.
        QCOMPARE(outline->coordinates, (std::vector<double>{1000, 2000, 1030, 2040, 1030, 2100}));

        picks.selection = {outline};
        Click(form->Button6);
        QVERIFY(dialogs.size() == 1);
        // The polyline carries only vertices, so A and B come back as 1 and 2 without their
        // neighbours, and the totals start from zero again: 1030-1000 gives 30.000.
        QCOMPARE(Table(), kHeaderLine +
                              QStringLiteral("1\t50.000\t36.5212\t36.5212NE\t30.000\t40.000\t\t\r\n"
                                             "2\t60.000\t0.0000\t0.0000NE\t30.000\t100.000\t\t\r\n"
                                             "\t\t\t\t\t\t\t\r\n"));
        QVERIFY(!form->isMinimized());  // the selection restores the program
    }
};

QUORVEL_WINDOW_TEST_MAIN(CadButtonsTest)
#include "cad_buttons_test.moc"
