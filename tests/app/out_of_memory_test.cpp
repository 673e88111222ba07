// The main window when memory runs out in a table operation: the error box
// in Portuguese, the table as it was, and the grid showing the table. The
// test program's operator new fails on request.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "tests/app/program_window.h"
#include "tests/app/window_test_main.h"
#include "tests/table/failing_allocator.h"

namespace {

const QString kTableKept = QStringLiteral("Memória insuficiente para esta operação; a tabela ficou como estava.");
const QString kHeaderLine = QStringLiteral("Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n");

// A header line and `legs` lines of `fields` fields each.
QString TableText(int legs, int fields) {
    QString text = kHeaderLine;
    for (int leg = 1; leg <= legs; ++leg) {
        text += QString::number(leg) + QStringLiteral("\t10\t\t45.0000SE");
        for (int field = 4; field < fields; ++field) text += QStringLiteral("\tc") + QString::number(field);
        text += QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace

class OutOfMemoryTest : public QObject {
    Q_OBJECT

private:
    testing_support::ProgramWindow form;

    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        form->Button1->click();
    }

    QString Copied() {
        form->Button5->click();
        return QGuiApplication::clipboard()->text();
    }

    // Clicks a button with the n-th allocation from then on failing; returns
    // the text of the error box that opens ("" when none does).
    QString ErrorAfterClicking(QPushButton* button, long failingAllocation) {
        QString message;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->windowTitle() == QStringLiteral("Erro") ? box->text() : QStringLiteral("(not the error box)");
                box->accept();
            }
        });
        poll.start(10);
        test_memory::FailAllocation(failingAllocation);
        button->click();
        test_memory::AllowAllocations();
        return message;
    }

    // The grid shows the table as it is: its shape, captions and cells.
    void ExpectTheGridShowsTheTable() {
        const table::StringGrid& grid = form->Table();
        QAbstractItemModel* model = form->sg1->model();
        QCOMPARE(model->rowCount(), grid.RowCount() - 1);
        QCOMPARE(model->columnCount(), grid.ColCount());
        QCOMPARE(form->sg1->horizontalHeader()->count(), grid.ColCount());
        QCOMPARE(form->sg1->verticalHeader()->count(), grid.RowCount() - 1);
        for (int col = 0; col < grid.ColCount(); ++col) {
            QCOMPARE(model->headerData(col, Qt::Horizontal).toString().toStdString(), grid.Cell(col, 0));
            for (int row = 1; row < grid.RowCount(); ++row) {
                QCOMPARE(model->index(row - 1, col).data().toString().toStdString(), grid.Cell(col, row));
            }
        }
    }

private slots:
    void initTestCase() { UseProgramFont(); }

    void init() {
        QVERIFY(QTest::qWaitForWindowActive(form.Open()));
    }

    void cleanup() { form.Close(); }

    void aPasteThatRunsOutChangesNothing_data() {
        QTest::addColumn<int>("failing");
        QTest::newRow("early in the paste") << 100;
        QTest::newRow("halfway") << 1'500;
        QTest::newRow("late") << 2'900;
    }

    // The paste would bring more rows and columns than the table has.
    void aPasteThatRunsOutChangesNothing() {
        QFETCH(int, failing);
        Paste(TableText(3, 9));
        const QString before = Copied();
        const QString longer = TableText(3'000, 12);

        QGuiApplication::clipboard()->setText(longer);
        const QString message = ErrorAfterClicking(form->Button1, failing);
        QCOMPARE(Copied(), before);
        ExpectTheGridShowsTheTable();
        QCOMPARE(message, kTableKept);

        Paste(longer);  // with memory enough, and the entry row after the last leg
        QCOMPARE(form->Table().RowCount(), 3'002);
        QCOMPARE(form->Table().ColCount(), 12);
        QCOMPARE(form->sg1->horizontalHeader()->count(), 12);
        QCOMPARE(form->sg1->model()->rowCount(), 3'001);
    }

    void addingALegThatRunsOutChangesNothing() {
        Paste(TableText(2, 7) + QStringLiteral("\t\t\t\t0\t0\t\t\r\n"));
        const QString before = Copied();
        form->rgTipoItems->button(1)->click();
        form->Edit2->setText(QStringLiteral("45"));
        form->Edit1->setText(QStringLiteral("100"));

        const QString message = ErrorAfterClicking(form->btnAdiciona, 1);
        QCOMPARE(Copied(), before);
        ExpectTheGridShowsTheTable();
        QCOMPARE(message, kTableKept);
        QCOMPARE(form->Edit1->text(), QStringLiteral("100"));  // the panel is as it was too
        QCOMPARE(form->edPonto->text(), QStringLiteral("1"));
    }

    void aRecalculationThatRunsOutIsReported() {
        Paste(TableText(40, 7));
        QCOMPARE(ErrorAfterClicking(form->Button4, 1), QStringLiteral("Memória insuficiente para esta operação."));
        ExpectTheGridShowsTheTable();
    }
};

QUORVEL_WINDOW_TEST_MAIN(OutOfMemoryTest)
#include "out_of_memory_test.moc"
