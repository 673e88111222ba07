// Closing the main window ends the program, also with the built-in drawing's
// window open: a drawing with changes asks to be saved first, and "Cancelar"
// keeps both windows open.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "app/Unit1.h"
#include "app/drawing_window.h"
#include "app/program_font.h"
#include "cad/builtin/dxf.h"
#include "tests/app/program_window.h"
#include "tests/app/window_test_main.h"

namespace {

enum class CloseBy { ExitButton, CloseBox };

constexpr int kNoQuit = 99;

// Adds a point through the drawing's automation members, as the CAD buttons do.
void AddPoint(DrawingWindow& drawing, double x) {
    const cad::ObjectRef application = cad::builtin::AutomationObject(drawing.Application());
    const cad::ObjectRef document = cad::MemberObject(*application, "ActiveDocument");
    cad::MemberObject(*document, "ModelSpace")->Call("AddPoint", {std::vector<double>{x, 0, 0}});
}

bool AnyWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) return true;
    }
    return false;
}

}  // namespace

class ShutdownTest : public QObject {
    Q_OBJECT

private:
    testing_support::ProgramWindow form;
    QTemporaryDir folder;
    QStringList questions;  // the texts of the boxes answered

    void Close(CloseBy how) {
        if (how == CloseBy::ExitButton) {
            form->Button7->click();
        } else {
            form->windowHandle()->close();  // as the window system's close box does
        }
    }

    // Runs `action` while a polling timer answers every box it opens with `answer`.
    void Answering(QMessageBox::StandardButton answer, const std::function<void()>& action) {
        QTimer poll;
        connect(&poll, &QTimer::timeout, [this, answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questions << box->text();
                box->button(answer)->click();
            }
        });
        poll.start(10);
        action();
    }

    // Closes the main window inside the application's own event loop and
    // returns its exit code: 0 when the program quit by itself, kNoQuit when
    // it was still running a while later.
    int ExitCodeAfter(CloseBy how, QMessageBox::StandardButton answer) {
        QTimer::singleShot(0, form.get(), [this, how, answer] { Answering(answer, [this, how] { Close(how); }); });
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(kNoQuit); });
        stillRunning.start(5000);
        return QApplication::exec();
    }

private slots:
    void initTestCase() {
        UseProgramFont();
        QVERIFY(folder.isValid());
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    void init() {
        questions.clear();
        QVERIFY(QTest::qWaitForWindowExposed(form.Open()));
    }

    void cleanup() { form.Close(); }

    void closingTheMainWindowEndsTheProgram_data() {
        QTest::addColumn<CloseBy>("how");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        const std::pair<const char*, CloseBy> ways[] = {{"Sair", CloseBy::ExitButton}, {"close box", CloseBy::CloseBox}};
        for (const auto& [name, how] : ways) {
            QTest::addRow("%s, unchanged drawing", name) << how << false << QMessageBox::NoButton;
            QTest::addRow("%s, changes discarded", name) << how << true << QMessageBox::Discard;
            QTest::addRow("%s, changes saved", name) << how << true << QMessageBox::Save;
        }
    }
    void closingTheMainWindowEndsTheProgram() {
        QFETCH(CloseBy, how);
        QFETCH(bool, changed);
        QFETCH(QMessageBox::StandardButton, answer);

        // A drawing saved once, so that "Salvar" writes to its file without asking for a name.
        form->NovoDesenho1->trigger();
        DrawingWindow* drawing = form->Drawing();
        QVERIFY(drawing != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(drawing));
        AddPoint(*drawing, 1);
        const std::string path = folder.filePath(QStringLiteral("%1.dxf").arg(QTest::currentDataTag())).toStdString();
        QVERIFY(drawing->SaveTo(path));
        if (changed) AddPoint(*drawing, 2);
        QCOMPARE(drawing->IsModified(), changed);

        if (changed) {
            // "Cancelar" keeps everything open, the changes too.
            Answering(QMessageBox::Cancel, [&] { Close(how); });
            QCOMPARE(questions, QStringList{QStringLiteral("Salvar as alterações do desenho?")});
            QVERIFY(form->isVisible());
            QCOMPARE(form->Drawing(), drawing);
            QVERIFY(drawing->isVisible());
            QVERIFY(drawing->IsModified());
            questions.clear();
        }

        QCOMPARE(ExitCodeAfter(how, answer), 0);
        QCOMPARE(questions.size(), changed ? 1 : 0);
        QVERIFY(!AnyWindowShown());
        QCOMPARE(form->Drawing(), nullptr);  // closed and gone
        QCOMPARE(form.Link().LocalObjects().Find(cad::kBuiltInDrawingProgId), nullptr);
        const size_t saved = answer == QMessageBox::Save ? 2 : 1;
        QCOMPARE(cad::builtin::OpenDxf(path).drawing->entities.size(), saved);
    }

    // Without a drawing the main window closes at once, asking nothing.
    void closingWithoutADrawing() {
        QCOMPARE(ExitCodeAfter(CloseBy::ExitButton, QMessageBox::NoButton), 0);
        QVERIFY(questions.isEmpty());
        QVERIFY(!AnyWindowShown());
    }
};

QUORVEL_WINDOW_TEST_MAIN(ShutdownTest)
#include "shutdown_test.moc"
