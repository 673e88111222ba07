// The main window as a user drives it: typing legs with the Enter key,
// selecting rows, the Add button's rule, clearing, deleting, copying and
// pasting, and the error box.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/Unit1.h"
#include "app/file_version.h"
#include "app/program_font.h"
#include "app/uLog.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"

namespace {

// Eight cells parted by seven tabs. The last heading is empty; that column takes the deflections.
const QString kHeaderLine = QStringLiteral("Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n");
// Eight empty cells: the entry row, which normally follows the last leg and so ends most of the
// expected copies.
const QString kEmptyLine = QStringLiteral("\t\t\t\t\t\t\t\r\n");

using testing_support::PressEnter;
using testing_support::Type;

QString Clipboard() { return QGuiApplication::clipboard()->text(); }

}  // namespace

// Drives the main window through its widgets and judges it mostly by the text that the copy button
// puts on the clipboard, which shows nearly the whole table in one comparison. Qt Test calls
// init() before and cleanup() after each test, so a test starts with a newly opened window and an
// empty table, in bearing mode. Rows are counted as in the grid, with the headings as row 0 and
// the first leg as row 1.
class FormTest : public QObject {
    Q_OBJECT

private:
    testing_support::ProgramWindow form;

    // The model doesn't count the heading row, so grid row 1 is model row 0. The click goes to the
    // viewport because visualRect() answers in the viewport's coordinates.
    void ClickRow(int gridRow) {
        const QModelIndex index = form->sg1->model()->index(gridRow - 1, 0);
        QTest::mouseClick(form->sg1->viewport(), Qt::LeftButton, {}, form->sg1->visualRect(index).center());
    }

    // A click on the mode's round indicator.
    void ChooseMode(int mode) {
        QAbstractButton* item = form->rgTipoItems->button(mode);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(7, item->height() / 2));
        // A failed check here marks the test as failed but returns only from this helper; the
        // calling test goes on.
        QVERIFY(item->isChecked());
    }

    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        form->Button1->click();
    }

    // The table text after "Copiar Tabela".
    QString Copied() {
        // This overwrites the clipboard, so a test that wants what another button left there must
        // call Clipboard() instead.
        form->Button5->click();
        return Clipboard();
    }

    // Clicks a button that opens the error box; returns the box's text.
    QString ErrorAfterClicking(QPushButton* button) {
        // The click doesn't return while the modal box is open, so the timer has to be running
        // beforehand; it fires inside the box's own event loop, notes the text and closes the box.
        // The result is empty if no box was open at any tick before the click returned.
        QString message;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        poll.start(10);
        button->click();
        return message;
    }

private slots:
    void initTestCase() { UseProgramFont(); }

    void init() {
        // Waits for an active window, not just a visible one, because QApplication::focusWidget()
        // and the key presses in these tests depend on the window having the focus.
        QVERIFY(QTest::qWaitForWindowActive(form.Open()));
    }

    void cleanup() { form.Close(); }

    void firstDisplay() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Restituição de Quorvel V.10.2.0.255"));
        // Mode 0 is the bearing, with the quadrant list cbquad. Mode 1 is the azimuth, which needs
        // no list. Mode 2 is the deflection, with the side list cbdef and the previous azimuth in
        // Edit3.
        QCOMPARE(form->rgTipoItems->checkedId(), 0);
        QCOMPARE(form->Label2->text(), QStringLiteral("Rumo"));
        QVERIFY(!form->cbquad->isHidden());
        QVERIFY(form->cbdef->isHidden());
        QVERIFY(form->Label3->isHidden());
        QVERIFY(form->Edit3->isHidden());
        QCOMPARE(form->edPonto->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), form->edPonto);
        QVERIFY(!form->btnAdiciona->isEnabled());
        QVERIFY(!form->btnAltera->isEnabled());
        QVERIFY(!form->btnApaga->isEnabled());
        QCOMPARE(Copied(), kHeaderLine + kEmptyLine);
        QCOMPARE(form->sg1->columnWidth(6), 249);
        QCOMPARE(form->sg1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Confrontante"));
    }

    // This test program carries version 10.2.0.255, the caption shows it.
    void captionWithoutAVersionRecord() {
        QCOMPARE(MainCaption(std::nullopt), QStringLiteral("Restituição de Quorvel"));
        QCOMPARE(MainCaption(std::string("4.0.4.13")), QStringLiteral("Restituição de Quorvel V.4.0.4.13"));
    }

    void theProgramCarriesItsVersion() {
        QCOMPARE(FileVersionText(QUORVEL_EXECUTABLE), std::optional<std::string>("4.0.4.13"));
    }

    void azimuthLegsTypedWithTheEnterKey() {
        ChooseMode(1);
        form->edPonto->setFocus();
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->Edit2);
        Type(form->Edit2, "45");
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->Edit1);  // no quadrant in azimuth mode
        Type(form->Edit1, "100");
        PressEnter();
        Type(form->edConfrontante, QStringLiteral("Rua São João"));
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->btnAdiciona);
        PressEnter();  // the focused button presses itself

        QCOMPARE(QApplication::focusWidget(), form->edPonto);
        QCOMPARE(form->edPonto->text(), QStringLiteral("2"));
        QVERIFY(!form->btnAdiciona->isEnabled());
        // Enter on the point field keeps the proposed name "2" and moves on to the azimuth.
        PressEnter();
        Type(form->Edit2, "90");
        PressEnter();
        Type(form->Edit1, "50");
        // Three presses: from the distance to the neighbour, from there to the Add button, and
        // then the button itself. The neighbour isn't typed again; the first leg's text is still
        // in its field and goes into row 2 as well.
        PressEnter();
        PressEnter();
        PressEnter();

        // Coordinates add up from leg to leg. 100 at 45 degrees gives 70.71068 both east and
        // north; 50 at 90 degrees adds only to the east, giving 120.71068.
        QCOMPARE(Copied(), kHeaderLine +
                               QStringLiteral("1\t100.000\t45.0000\t45.0000NE\t70.71068\t70.71068\tRua São João\t\r\n"
                                              "2\t50.000\t90.0000\t90.0000NE\t120.71068\t70.71068\tRua São João\t\r\n") +
                               kEmptyLine);
        QCOMPARE(form->SelectedRow(), 3);
    }

    void bearingLegTypedWithTheEnterKey() {
        form->edPonto->setFocus();
        PressEnter();
        Type(form->Edit2, "30");
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->cbquad);
        // The list starts with nothing chosen (-1), so the first Down reaches index 0 and the
        // second index 1, which is SE.
        QTest::keyClick(form->cbquad, Qt::Key_Down);
        QTest::keyClick(form->cbquad, Qt::Key_Down);
        QCOMPARE(form->cbquad->currentIndex(), 1);
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
        Type(form->Edit1, "10");
        QVERIFY(form->btnAdiciona->isEnabled());
        form->btnAdiciona->click();

        // The quadrant is cleared after each added leg, unlike the side of a deflection, which is
        // kept.
        QCOMPARE(form->cbquad->currentIndex(), -1);
        // 30 SE is the azimuth 180 - 30 = 150, so 10 units go 5 to the east and 8.66025 to the
        // south, hence the negative north.
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("1\t10.000\t150.0000\t30.0000SE\t5.00000\t-8.66025\t\t\r\n") +
                               kEmptyLine);
    }

    void deflectionLegsChainThroughThePreviousAzimuth() {
        ChooseMode(2);
        QVERIFY(!form->Edit3->isHidden());
        QVERIFY(!form->cbdef->isHidden());
        QVERIFY(form->cbquad->isHidden());
        QCOMPARE(form->Label2->text(), QStringLiteral("Deflexão"));
        form->Edit3->setFocus();
        // Selecting everything makes the typed digits replace whatever the previous azimuth field
        // holds.
        form->Edit3->selectAll();
        Type(form->Edit3, "90");
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->edPonto);
        PressEnter();
        Type(form->Edit2, "30");
        PressEnter();
        QCOMPARE(QApplication::focusWidget(), form->cbdef);
        QTest::keyClick(form->cbdef, Qt::Key_Down);
        QTest::keyClick(form->cbdef, Qt::Key_Down);
        PressEnter();
        Type(form->Edit1, "10");
        form->btnAdiciona->click();
        // Index 1 is the side E, which is subtracted: 90 - 30 = 60. The result goes back into
        // Edit3 as the previous azimuth for the next leg.
        QCOMPARE(form->Edit3->text(), QStringLiteral("60.0000"));
        QCOMPARE(form->cbdef->currentIndex(), 1);  // the side stays

        form->Edit2->setFocus();
        Type(form->Edit2, "90");
        Type(form->Edit1, "10");
        form->btnAdiciona->click();
        // 60 - 90 = -30, brought back into the circle as 330.
        QCOMPARE(form->Edit3->text(), QStringLiteral("330.0000"));
        QCOMPARE(Copied(), kHeaderLine +
                               QStringLiteral("1\t10.000\t60.0000\t60.0000NE\t8.66025\t5.00000\t\t\r\n"
                                              "2\t10.000\t330.0000\t30.0000NO\t3.66025\t13.66025\t\t\r\n") +
                               kEmptyLine);
        // Cell() takes the column first. The deflection is read straight from the table because
        // the copied text above leaves the eighth cell blank.
        QCOMPARE(QString::fromStdString(form->Table().Cell(7, 2)), QStringLiteral("90E"));
    }

    void selectingRowsFillsThePanelByMode() {
        Paste(kHeaderLine + QStringLiteral("A\t10.5\t12.3456\t12.3456SO\t\t\tRua A\t87.1530E\r\n"
                                           "B\t20\t300.0000\t12.3456NO\t\t\tRua B\t\r\n"
                                           "C\t30\t1.0000\t12.3456sw\t\t\t\t5.0000D\r\n") +
              kEmptyLine);
        // Pasting selects no row, so the panel isn't filled until one is clicked.
        QCOMPARE(form->SelectedRow(), -1);

        // Bearing mode reads the fourth column and splits it: the number goes to Edit2 and the
        // letters choose the quadrant, here SO at index 2.
        ClickRow(1);
        QCOMPARE(form->edPonto->text(), QStringLiteral("A"));
        QCOMPARE(form->Edit1->text(), QStringLiteral("10.5"));
        QCOMPARE(form->edConfrontante->text(), QStringLiteral("Rua A"));
        QCOMPARE(form->Edit2->text(), QStringLiteral("12.3456"));
        QCOMPARE(form->cbquad->currentIndex(), 2);
        QVERIFY(form->btnAltera->isEnabled());
        QVERIFY(form->btnApaga->isEnabled());
        ClickRow(2);
        QCOMPARE(form->cbquad->currentIndex(), 3);
        // This must follow the click on row 2: the quadrant it expects is the 3 which that row's
        // NO left behind. The number is still taken from the cell.
        ClickRow(3);
        QCOMPARE(form->Edit2->text(), QStringLiteral("12.3456"));
        QCOMPARE(form->cbquad->currentIndex(), 3);  // lower-case letters leave the quadrant

        // Azimuth mode reads the third column, so row 2 now gives 300.0000 and not its bearing.
        ChooseMode(1);
        ClickRow(2);
        QCOMPARE(form->Edit2->text(), QStringLiteral("300.0000"));

        // Deflection mode reads the eighth column: D is index 0 and E index 1. Row 2 has no
        // deflection, so the number is emptied while the side stays as row 1 set it.
        ChooseMode(2);
        ClickRow(3);
        QCOMPARE(form->Edit2->text(), QStringLiteral("5.0000"));
        QCOMPARE(form->cbdef->currentIndex(), 0);
        ClickRow(1);
        QCOMPARE(form->Edit2->text(), QStringLiteral("87.1530"));
        QCOMPARE(form->cbdef->currentIndex(), 1);
        ClickRow(2);
        QCOMPARE(form->Edit2->text(), QString());
        QCOMPARE(form->cbdef->currentIndex(), 1);

        ClickRow(4);  // the entry row
        // The proposed name is the row's number, since the names above it are A, B and C.
        QCOMPARE(form->edPonto->text(), QStringLiteral("4"));
        QCOMPARE(form->Edit1->text(), QString());
        QCOMPARE(form->edConfrontante->text(), QString());
        QCOMPARE(form->Edit2->text(), QString());
        QCOMPARE(form->cbdef->currentIndex(), 1);
    }

    void theAddButtonFollowsItsRuleNotTheMode() {
        ChooseMode(1);
        form->Edit2->setText(QStringLiteral("45"));
        form->Edit1->setText(QStringLiteral(" "));  // a blank counts as filled
        QVERIFY(form->btnAdiciona->isEnabled());
        ChooseMode(0);  // a mode switch does not evaluate the rule
        QVERIFY(form->btnAdiciona->isEnabled());
        // Editing any of the panel's fields evaluates the rule, even the neighbour, which the rule
        // itself doesn't require.
        Type(form->edConfrontante, "x");
        QVERIFY(!form->btnAdiciona->isEnabled());  // now the missing quadrant counts
        ChooseMode(1);
        QVERIFY(!form->btnAdiciona->isEnabled());
        Type(form->edConfrontante, "y");
        QVERIFY(form->btnAdiciona->isEnabled());

        ChooseMode(2);
        // In deflection mode the previous azimuth is required too. The azimuth field and the blank
        // distance from above are still filled, so this and the side are all that can hold the
        // button back.
        form->Edit3->clear();
        QVERIFY(!form->btnAdiciona->isEnabled());
        form->Edit3->setText(QStringLiteral("10"));
        QVERIFY(!form->btnAdiciona->isEnabled());  // no side chosen
        form->cbdef->setFocus();
        QTest::keyClick(form->cbdef, Qt::Key_Down);
        QVERIFY(form->btnAdiciona->isEnabled());
    }

    // The panel is refilled only when the selected row changes. Clearing with row 1 selected
    // changes no selection, so the old values remain; with row 2 selected it moves to row 1 and
    // fills the panel from the emptied row.
    void clearingMovesTheSelectionToTheFirstRow() {
        Paste(kHeaderLine + QStringLiteral("1\t10\t0\t\t0\t10\tRua A\t\r\n2\t10\t90\t\t10\t10\tRua B\t\r\n") + kEmptyLine);
        ClickRow(1);
        form->Button2->click();
        QCOMPARE(form->edPonto->text(), QStringLiteral("1"));  // row 1 stayed: the panel as it was
        QCOMPARE(form->edConfrontante->text(), QStringLiteral("Rua A"));

        Paste(kHeaderLine + QStringLiteral("1\t10\t0\t\t0\t10\tRua A\t\r\n2\t10\t90\t\t10\t10\tRua B\t\r\n") + kEmptyLine);
        ClickRow(2);
        form->Button2->click();
        QCOMPARE(form->SelectedRow(), 1);
        QCOMPARE(form->edPonto->text(), QStringLiteral("1"));
        QCOMPARE(form->edConfrontante->text(), QString());
        QCOMPARE(form->Edit1->text(), QString());
        // Row 1 is now just the entry row, yet it counts as selected and may be altered.
        QVERIFY(form->btnAltera->isEnabled());
        QCOMPARE(Copied(), kHeaderLine + kEmptyLine);
    }

    void deletingMovesTheLaterRowsUp() {
        Paste(kHeaderLine + QStringLiteral("1\t10\t0\t\t0\t10\tA\t\r\n2\t10\t90\t\t10\t10\tB\t\r\n3\t10\t180\t\t10\t0\tC\t\r\n") +
              kEmptyLine);
        ClickRow(2);
        form->btnApaga->click();
        // Row 3 moved up under the selection, whose number is still 2. No selection change means
        // no refill, which is why the panel goes on showing B.
        QCOMPARE(form->SelectedRow(), 2);
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("1\t10\t0\t\t0\t10\tA\t\r\n3\t10\t180\t\t10\t0\tC\t\r\n") + kEmptyLine);
        QCOMPARE(form->edConfrontante->text(), QStringLiteral("B"));  // the panel is not refilled

        ClickRow(3);  // the entry row, the last one: the grid moves to the new last row
        form->btnApaga->click();
        QCOMPARE(form->SelectedRow(), 2);
        QCOMPARE(form->edConfrontante->text(), QStringLiteral("C"));
        // The entry row itself was deleted, so the copy ends with the last leg and has no empty
        // line.
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("1\t10\t0\t\t0\t10\tA\t\r\n3\t10\t180\t\t10\t0\tC\t\r\n"));
    }

    void alteringCopiesThenRecalculates() {
        ChooseMode(1);
        // Three legs of 10 due north give the norths 10, 20 and 30. These are the old coordinates
        // that the copy below must still show.
        for (const char* azimuth : {"0", "0", "0"}) {
            form->Edit2->setText(azimuth);
            form->Edit1->setText(QStringLiteral("10"));
            form->btnAdiciona->click();
        }
        ClickRow(2);
        form->Edit2->setText(QStringLiteral("90"));
        form->btnAltera->click();
        // Read with Clipboard() because altering the row made this copy by itself; Copied() would
        // replace it. It was taken between the two steps: row 2 already has azimuth 90 but still
        // the coordinates 0 and 20 of the old one.
        QCOMPARE(Clipboard(), kHeaderLine + QStringLiteral("1\t10.000\t0.0000\t0.0000NE\t0.00000\t10.00000\t\t\r\n"
                                                           "2\t10.000\t90.0000\t90.0000NE\t0.00000\t20.00000\t\t\r\n"
                                                           "3\t10.000\t0.0000\t0.0000NE\t0.00000\t30.00000\t\t\r\n") +
                                  kEmptyLine);
        form->Button4->click();  // stable
        // Leg 2 now runs east, so the points are (0, 10), (10, 10) and (10, 20). Recalculating
        // writes three decimals where adding a leg writes five.
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\t\t\r\n"
                                                        "2\t10.000\t90.0000\t90.0000NE\t10.000\t10.000\t\t\r\n"
                                                        "3\t10.000\t0.0000\t0.0000NE\t10.000\t20.000\t\t\r\n") +
                               kEmptyLine);
        QVERIFY(form->btnAltera->isEnabled());
    }

    void aBadDistanceIsReportedAndChangesNothing() {
        ChooseMode(1);
        form->Edit2->setText(QStringLiteral("45"));
        // The Add button's rule asks only for filled fields, not for numbers, so this text enables
        // it. A disabled button would ignore click() and no error would appear.
        form->Edit1->setText(QStringLiteral("abc"));
        const QString before = Copied();
        QCOMPARE(ErrorAfterClicking(form->btnAdiciona), QStringLiteral("'abc' is not a valid floating point value"));
        QCOMPARE(Copied(), before);
        QCOMPARE(form->Edit1->text(), QStringLiteral("abc"));
        QCOMPARE(form->edPonto->text(), QStringLiteral("1"));
    }

    void aRecalculationThatStopsIsReportedWithTheRowsBeforeDone() {
        // Rows may be pasted with fewer than eight cells, and a distance that isn't a number is
        // accepted here; it fails only when the table is recalculated.
        Paste(kHeaderLine + QStringLiteral("A\t10\t90\r\nB\tdez\t0\r\n") + kEmptyLine);
        QCOMPARE(ErrorAfterClicking(form->Button4), QStringLiteral("'dez' is not a valid floating point value"));
        // Row A was done before row B stopped the work, and its result stays: 10 at azimuth 90
        // gives east 10.000.
        QCOMPARE(form->sg1->model()->index(0, 4).data().toString(), QStringLiteral("10.000"));
    }

    void pastingTheCopyLeavesTheTable() {
        Paste(kHeaderLine + QStringLiteral("1\t10\t\t12.3000SE\t\t\t\t\r\n") + kEmptyLine);
        // The empty azimuth is worked out from the bearing. The digits after the point are minutes
        // and seconds, not a decimal fraction: 180 degrees less 12 degrees 30 minutes is 167
        // degrees 30 minutes, while decimal arithmetic would give 167.7.
        QCOMPARE(form->sg1->model()->index(0, 2).data().toString(), QStringLiteral("167.3000"));
        const QString copy = Copied();
        Paste(copy);
        QCOMPARE(Copied(), copy);
    }

    void tabOrderOfTheButtons() {
        form->Button5->setFocus();
        QWidget* const expected[] = {form->Button3, form->Button2, form->Button6, form->Button7,
                                     form->Button1, form->Button4, form->sg1};
        for (QWidget* next : expected) {
            // The key goes to whichever widget has the focus, so each step starts where the last
            // one ended, and the first wrong stop ends the test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void enterSkipsDisabledButtons() {
        form->edConfrontante->setFocus();
        PressEnter();
        // With no leg typed and no row selected, the Add, Alter and Delete buttons are all
        // disabled, so Enter passes over them to the copy button.
        QCOMPARE(QApplication::focusWidget(), form->Button5);
    }

    // Not a check: a picture of a typed traverse for a person to look at,
    // written where the test runs (the build tree).
    void pictureOfATypedTraverse() {
        ChooseMode(1);
        const char* legs[][3] = {{"45.3015", "100", "Rua A"}, {"135.5", "80.25", "Lote 12"}, {"250.1", "120", "Rua São João"}};
        for (const auto& leg : legs) {
            form->Edit2->setText(leg[0]);
            form->Edit1->setText(leg[1]);
            form->edConfrontante->setText(QString::fromUtf8(leg[2]));
            form->btnAdiciona->click();
        }
        // Selecting a row puts its leg in the panel, so the picture shows the panel filled as well
        // as the table.
        ClickRow(2);
        QVERIFY(form->grab().save(QStringLiteral("typed_traverse.png")));
    }

    void theHistoryItemOpensTheDialog() {
        TaLog log(form.get());
        form->SetHistoryDialog(&log);
        // Queued before the trigger because the dialog may hold up the call below in its own event
        // loop; that loop then runs this and closes it. Queued afterwards, it could never be
        // reached.
        QTimer::singleShot(0, &log, [&log] { log.accept(); });
        form->Histrico1->trigger();
        QVERIFY(!log.isVisible());
    }
};

QUORVEL_WINDOW_TEST_MAIN(FormTest)
#include "form_test.moc"
