// The program end to end on Windows: the real main window beside a CAD in
// another process (the test automation server), driven as a surveyor does:
// a traverse typed in, drawn into the CAD, read back from the CAD's polyline
// and copied; and the messages when there is no CAD or it is busy.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "cad/polyline_import.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"
#include "tests/cad/com/server_process.h"
#include "tests/cad/com/test_cad_server.h"

namespace {

// Runs the window against a CAD server in its own process, steered through the object Control()
// returns: Register, QueuePoint, QueueSelection and Reject set the scene, and Describe gives back
// the drawing as text. One apartment and one server serve all the tests, while the window is
// opened and closed around each, after a Reset of the server. Clicks pass through a helper that
// answers dialogs and logs them, and the table is read by copying it to the clipboard.
const QString kHeaderLine = QStringLiteral("Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n");
// Title and text are joined by a bar, the form in which `dialogs` logs a message box, so the lists
// can be compared directly.
const QString kNotFound =
    QStringLiteral("Erro: AutoCAD não encontrado!!!|O AutoCAD deve estar aberto para que o sistema possa funcionar.");
const QString kBusy = QStringLiteral(
    "Erro no AutoCAD !!!|Existe um comando ativo no Autocad.\nFinalize o comando e execute esta função novamente.");

using testing_support::TypeAzimuthLeg;

}  // namespace

class ComEndToEndTest : public QObject {
    Q_OBJECT

private:
    // Declared before the server and the window so that it is destroyed after them: COM objects
    // have to be released before their apartment ends.
    std::unique_ptr<cad::AutomationApartment> apartment;
    std::unique_ptr<cad::testing_support::ServerProcess> server;
    testing_support::ProgramWindow form;
    QStringList dialogs;  // "title|text" of each message box, "scale title|label|proposed" of each scale dialog
    QString scaleAnswer;

    cad::Object& Control() { return server->Control(); }
    QString DrawingInTheCad() { return QString::fromStdString(Control().Call("Describe", {"AutoCAD.Application"}).AsText()); }

    void Click(QPushButton* button) { testing_support::ClickAnsweringDialogs(button, dialogs, scaleAnswer); }


    // Replaces whatever the clipboard held, as it copies with the program's own button.
    QString Copied() {
        form->Button5->click();
        return QGuiApplication::clipboard()->text();
    }

private slots:
    void initTestCase() {
        UseProgramFont();
        apartment = std::make_unique<cad::AutomationApartment>();
        server = std::make_unique<cad::testing_support::ServerProcess>();
    }

    // The reverse of initTestCase: the server's control object must go while the apartment still
    // exists.
    void cleanupTestCase() {
        server.reset();
        apartment.reset();
    }

    void init() {
        Control().Call("Reset");
        // Waits for an active window, not merely a visible one, because keyboard focus belongs to
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(form.Open()));
        dialogs.clear();
    }

    void cleanup() { form.Close(); }  // the server's objects are let go before the next test

    void aTypedTraverseIsDrawnInTheCadAndReadBackFromItsPolyline() {
        Control().Call("Register", {"AutoCAD.Application", "24.0s"});
        TypeAzimuthLeg(*form, "90", "30", QStringLiteral("Rua São João"));
        // The star lies outside code page 1252, so this name survives the trip to the other
        // process only if the text stays Unicode throughout.
        TypeAzimuthLeg(*form, "0", "60", QStringLiteral("Açude Tomé ★"));
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("1\t30.000\t90.0000\t90.0000NE\t30.00000\t0.00000\tRua São João\t\r\n"
                                                        "2\t60.000\t0.0000\t0.0000NE\t30.00000\t60.00000\tAçude Tomé ★\t\r\n"
                                                        "\t\t\t\t\t\t\t\r\n"));

        // The single picked point is the start; the legs' ends follow from it, (1030, 2000) after
        // 30 due east and (1030, 2060) after 60 due north.
        Control().Call("QueuePoint", {1000.0, 2000.0});
        scaleAnswer = QStringLiteral("250");
        Click(form->Button3);
        QCOMPARE(dialogs, QStringList{QStringLiteral("scale Indique a escala do desenho|Escala 1/|500")});
        const QString drawing = DrawingInTheCad();
        // Point 0 marks the start, and each later point carries the name typed with the leg that
        // ends there. The loop looks for each line on its own, so their order in the drawing is
        // not checked.
        for (const QString& line : {
                 QStringLiteral("variable USERR1 r8:250"),
                 QStringLiteral("point layer Pontos color 256 at[1000,2000,0,] 1001=text:0 1000=text:0.000 "
                                "1000=text:Início"),
                 QStringLiteral("point layer Pontos color 256 at[1030,2000,0,] 1001=text:1 1000=text:0.000 "
                                "1000=text:Rua São João"),
                 QStringLiteral("point layer Pontos color 256 at[1030,2060,0,] 1001=text:2 1000=text:0.000 "
                                "1000=text:Açude Tomé ★"),
                 QStringLiteral("polyline layer AREA DA TABELA color 256 at[1000,2000,1030,2000,1030,2060,]"),
             }) {
            // The added line break ties the match to the end of the line; without it "r8:250"
            // would also be found in "r8:2500". On failure the whole drawing is printed.
            QVERIFY2(drawing.contains(line + "\n"), qPrintable(line + "\nnot in\n" + drawing));
        }

        Control().Call("QueueSelection", {std::int32_t{-1}});  // the polyline, drawn last
        Click(form->Button6);
        // Still only the scale dialog from the drawing step, so reading the polyline raised no
        // message.
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(!form->isMinimized());  // the selection gives the window back
        // Three decimals instead of the five of the typed legs, and empty neighbours, show that
        // the table was rebuilt from the polyline and not simply left as it was.
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("1\t30.000\t90.0000\t90.0000NE\t30.000\t0.000\t\t\r\n"
                                                        "2\t60.000\t0.0000\t0.0000NE\t30.000\t60.000\t\t\r\n"
                                                        "\t\t\t\t\t\t\t\r\n"));
    }

    // Without a Register call after init's Reset there is no CAD to find, and each button has to
    // report that for itself.
    void withoutACadBothButtonsSaySo() {
        TypeAzimuthLeg(*form, "90", "10", QStringLiteral("Rua São João"));
        Click(form->Button3);
        Click(form->Button6);
        QCOMPARE(dialogs, QStringList({kNotFound, kNotFound}));
    }

    void aCadRejectingCallsGivesTheBusyMessage() {
        Control().Call("Register", {"AutoCAD.Application", "24.0s"});
        Control().Call("Reject", {std::int32_t{1}});
        Click(form->Button6);
        // Turned off before the comparison, because a failing QCOMPARE returns at once and would
        // leave the server, shared with the other tests, rejecting calls.
        Control().Call("Reject", {std::int32_t{0}});
        QCOMPARE(dialogs, QStringList{kBusy});
    }
};

QUORVEL_WINDOW_TEST_MAIN(ComEndToEndTest)
#include "com_end_to_end_test.moc"
