// The traverse as a document: saved and opened again as the same table, a
// file of another tool in code page 1252, a failed save that keeps the old
// file, the question before unsaved changes go, undo and redo of every
// operation on the table, and the recovery copy after the program was killed.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "app/recovery_copy.h"
#include "table/text_exchange.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"

namespace {

using testing_support::TypeAzimuthLeg;

const QString kHeaderLine = QStringLiteral("Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n");

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the boxes `action` opens with the button whose text is `answer`,
// keeping the texts of the boxes.
QStringList Answering(const QString& answer, const std::function<void()>& action) {
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        texts << box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == answer) {
                button->click();
                return;
            }
        }
        box->reject();
    });
    poll.start(10);
    action();
    return texts;
}

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    testing_support::ProgramWindow form;

    QString PathOf(const QString& name) const { return folder.filePath(name); }

    void StartProgram() { QVERIFY(QTest::qWaitForWindowActive(form.Open())); }

    QString Copied() {
        form->Button5->click();
        return QGuiApplication::clipboard()->text();
    }

    // Everything an undo gives back: the table, the panel's controls, the
    // selection and the row buttons.
    QStringList State() {
        return {QString::fromStdString(table::CopyTableText(form->Table())),
                QString::number(form->rgTipoItems->checkedId()),
                form->edPonto->text(),
                form->Edit2->text(),
                QString::number(form->cbquad->currentIndex()),
                QString::number(form->cbdef->currentIndex()),
                form->Edit3->text(),
                form->Edit1->text(),
                form->edConfrontante->text(),
                QString::number(form->SelectedRow()),
                form->btnAltera->isEnabled() ? QStringLiteral("altera") : QStringLiteral("-")};
    }

    void ClickRow(int gridRow) {
        const QModelIndex index = form->sg1->model()->index(gridRow - 1, 0);
        QTest::mouseClick(form->sg1->viewport(), Qt::LeftButton, {}, form->sg1->visualRect(index).center());
    }

private slots:
    void initTestCase() {
        UseProgramFont();
        QVERIFY(folder.isValid());
#ifndef _WIN32
        // The standard folders of the test mode lie in the home folder: one of
        // this run's own, which the program it starts shares.
        if (!qEnvironmentVariableIsSet("QUORVEL_RECOVERY_CHILD")) qputenv("HOME", folder.path().toUtf8());
#endif
    }

    void init() { StartProgram(); }

    void cleanup() { form.Close(); }

    void savedAndOpenedAgainTheTableIsTheSame() {
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua São João"));
        TypeAzimuthLeg(*form, "90", "50", QStringLiteral("Açude ★"));
        const QString typed = Copied();
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" *")));
        const QString path = PathOf(QStringLiteral("lote12.txt"));
        QVERIFY(form->SaveFile(path));
        QCOMPARE(FileBytes(path), typed.toUtf8());
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - lote12.txt")));

        StartProgram();
        QVERIFY(form->OpenFile(path));
        QCOMPARE(Copied(), typed);
        QVERIFY(!form->IsModified());
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - lote12.txt")));
    }

    void aFileInCodePage1252Opens() {
        const QString path = PathOf(QStringLiteral("planilha.txt"));
        WriteFile(path, kHeaderLine.toUtf8() + "1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tJo\xe3o A\xe7ude\t\r\n");
        QVERIFY(form->OpenFile(path));
        QVERIFY2(Copied().contains(QStringLiteral("\tJoão Açude\t")), qPrintable(Copied()));
    }

    // What a spreadsheet saves has no empty line after the last leg: opened
    // or pasted, the table gets its entry row, and "Adicionar Ponto" adds
    // after the last leg.
    void aLegIsAddedAfterATableEndingInALeg_data() {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << true;
        QTest::newRow("pasted") << false;
    }
    void aLegIsAddedAfterATableEndingInALeg() {
        QFETCH(bool, opened);
        const QString legs = QStringLiteral("1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tRua A\t\r\n"
                                            "2\t10.000\t90.0000\t90.0000NE\t10.000\t10.000\tRua B\t\r\n");
        if (opened) {
            const QString path = PathOf(QStringLiteral("planilha_sem_linha_final.txt"));
            WriteFile(path, (kHeaderLine + legs).toUtf8());
            QVERIFY(form->OpenFile(path));
        } else {
            QGuiApplication::clipboard()->setText(kHeaderLine + legs);
            form->Button1->click();
        }
        QCOMPARE(form->sg1->model()->rowCount(), 3);
        TypeAzimuthLeg(*form, "180", "4", QStringLiteral("Rua C"));
        QCOMPARE(Copied(), kHeaderLine + legs +
                               QStringLiteral("1\t4.000\t180.0000\t0.0000SE\t10.00000\t6.00000\tRua C\t\r\n"
                                              "\t\t\t\t\t\t\t\r\n"));
    }

    void aFailedSaveSaysWhyAndKeepsTheOldFile() {
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        const QString path = PathOf(QStringLiteral("somente_leitura.txt"));
        WriteFile(path, "antigo");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        const QStringList boxes = Answering(QStringLiteral("OK"), [&] { QVERIFY(!form->SaveFile(path)); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Não foi possível salvar")), qPrintable(boxes[0]));
        QCOMPARE(FileBytes(path), QByteArray("antigo"));
        QVERIFY(form->IsModified());
    }

    void unsavedChangesAreAskedForBeforeTheyGo() {
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        const QString question = QStringLiteral("Salvar as alterações em Sem título?");
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { form->close(); }), QStringList{question});
        QVERIFY(form->isVisible());
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { form->Novo1->trigger(); }), QStringList{question});
        QVERIFY(form->IsModified());
        QCOMPARE(Answering(QStringLiteral("Descartar"), [&] { form->Novo1->trigger(); }), QStringList{question});
        QVERIFY(!form->IsModified());
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n"));
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { form->close(); }), QStringList{});  // nothing to ask
    }

    void everyOperationIsUndoneAndRedone_data() {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"add", "alter", "delete", "clear", "paste", "recalculate"}) {
            QTest::newRow(operation) << QString::fromLatin1(operation);
        }
    }
    void everyOperationIsUndoneAndRedone() {
        QFETCH(QString, operation);
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua São João"));
        TypeAzimuthLeg(*form, "90", "50", QStringLiteral("Açude ★"));
        TypeAzimuthLeg(*form, "180", "25", QStringLiteral("Lote 7"));
        // What the user does before the operation, then the click that does it.
        struct Operation {
            std::function<void()> prepare;
            QPushButton* button;
        };
        const std::map<QString, Operation> operations = {
            {"add", {[&] {
                         form->edPonto->setText(QStringLiteral("9"));
                         form->Edit2->setText(QStringLiteral("270"));
                         form->Edit1->setText(QStringLiteral("10"));
                         form->edConfrontante->setText(QStringLiteral("Rua B"));
                     },
                     form->btnAdiciona}},
            {"alter", {[&] {
                           ClickRow(2);
                           form->Edit1->setText(QStringLiteral("75"));
                       },
                       form->btnAltera}},
            {"delete", {[&] { ClickRow(1); }, form->btnApaga}},
            {"clear", {[&] { ClickRow(3); }, form->Button2}},
            {"paste", {[&] {
                           ClickRow(3);
                           QGuiApplication::clipboard()->setText(
                               kHeaderLine + QStringLiteral("A\t10\t\t30.0000SE\t\t\tX\t\t\tmais\r\n"));
                       },
                       form->Button1}},
            {"recalculate", {[&] { ClickRow(3); }, form->Button4}},
        };
        const Operation& chosen = operations.at(operation);
        chosen.prepare();
        const QStringList before = State();
        chosen.button->click();
        const QStringList after = State();
        QVERIFY(after != before);
        QVERIFY(form->Desfazer1->isEnabled());
        QVERIFY(form->Desfazer1->text().startsWith(QStringLiteral("Desfazer ")));

        form->Desfazer1->trigger();
        QCOMPARE(State(), before);
        QVERIFY(form->Refazer1->isEnabled());
        form->Refazer1->trigger();
        QCOMPARE(State(), after);
        QVERIFY(!form->Refazer1->isEnabled());
    }

    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo from the keyboard.
    void theKeysUndoAndRedo() {
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        const QString typed = Copied();
        form->sg1->setFocus();
        QTest::keyClick(form->sg1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n"));
        QTest::keyClick(form->sg1, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Copied(), typed);
        QTest::keyClick(form->sg1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(form->sg1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Copied(), typed);
    }

    // The status line under the window follows every change of the table.
    void theStatusLineFollowsTheTable() {
        QCOMPARE(form->lbFechamento->text(), QStringLiteral("Sem lados na tabela"));
        TypeAzimuthLeg(*form, "45.3015", "100", QStringLiteral("A"));
        TypeAzimuthLeg(*form, "135.2040", "80", QStringLiteral("B"));
        TypeAzimuthLeg(*form, "225.3510", "100.05", QStringLiteral("C"));
        TypeAzimuthLeg(*form, "315.2530", "79.95", QStringLiteral("D"));
        const QString closed = QStringLiteral("Perímetro 360,00 m · Área 7.994,79 m² (0,7995 ha) · Fechamento 0,112 m (1:3.202)");
        QCOMPARE(form->lbFechamento->text(), closed);
        form->Desfazer1->trigger();
        QVERIFY(form->lbFechamento->text() != closed);
        form->Refazer1->trigger();
        QCOMPARE(form->lbFechamento->text(), closed);

        QGuiApplication::clipboard()->setText(kHeaderLine + QStringLiteral("A\t10\t90\r\nB\tdez\t0\r\n"));
        form->Button1->click();
        QCOMPARE(form->lbFechamento->text(),
                 QStringLiteral("Fechamento não calculado: há na tabela um valor que não é número"));
    }

    // The program killed with unsaved changes leaves its copy; the next start
    // offers it and restores the table.
    void aKilledProgramsTableIsOfferedAtTheNextStart() {
        while (const std::optional<RecoveryCopy::Left> old = RecoveryCopy::FindLeft()) RecoveryCopy::Forget(*old);
        const QString path = PathOf(QStringLiteral("antes.txt"));
        const QString second = QStringLiteral("2\t5.000\t90.0000\t90.0000NE\t5.000\t10.000\tAçude ★\t\r\n");
        WriteFile(path, (kHeaderLine + QStringLiteral("1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tRua São João\t\r\n") +
                         second + QStringLiteral("\t\t\t\t\t\t\t\r\n"))
                            .toUtf8());

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVEL_RECOVERY_CHILD"), path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("changesThenWaitsToBeKilled")});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(PathOfCopies()).entryList({QStringLiteral("sessao-*.txt")}).isEmpty(), 20000);
        child.kill();
        QVERIFY(child.waitForFinished());

        const QStringList boxes = Answering(QStringLiteral("Restaurar"), [&] { form->OfferRecovery(); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY(form->IsModified());
        QCOMPARE(form->FilePath(), path);
        QCOMPARE(Copied(), kHeaderLine + second + QStringLiteral("\t\t\t\t\t\t\t\r\n"));  // the child deleted the first leg
        QVERIFY(!RecoveryCopy::FindLeft());
    }

    // The child of the test above: opens the file, deletes the first leg and waits.
    void changesThenWaitsToBeKilled() {
        const QByteArray path = qgetenv("QUORVEL_RECOVERY_CHILD");
        if (path.isEmpty()) QSKIP("the program killed by aKilledProgramsTableIsOfferedAtTheNextStart");
        QVERIFY(form->OpenFile(QString::fromUtf8(path)));
        ClickRow(1);
        form->btnApaga->click();
        QTest::qWait(60000);
    }

private:
    static QString PathOfCopies() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorvel");
    }
};

QUORVEL_WINDOW_TEST_MAIN(DocumentTest)
#include "document_test.moc"
