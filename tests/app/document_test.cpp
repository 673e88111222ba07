// The traverse as a document: saved and opened again as the same table, a
// file of another tool in code page 1252, a table ending with a leg, a
// failed save that keeps the old file, the question before unsaved changes
// go, undo and redo of every operation on the table, the recovery copy after
// the program was killed and when it cannot be written, the start with a
// file, and a file that another window has open or changed.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "app/Unit1.h"
#include "app/program_font.h"
#include "app/program_lock.h"
#include "app/program_settings.h"
#include "app/recovery_copy.h"
#include "table/text_exchange.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"

namespace {

using testing_support::TypeAzimuthLeg;

// Works the real window as a user does and judges it by its copied text, its title, its files and
// State(), a snapshot of the table and the controls around it. Each test starts with a newly
// opened window, and a test can call StartProgram again to play a restart; the temporary folder is
// shared by all of them. Answering() deals with message boxes, which block the code that opens
// them. The recovery test runs this same executable as a second process, where an environment
// variable turns changesThenWaitsToBeKilled from a skipped test into the program to be killed.
const QString kHeaderLine = QStringLiteral("Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n");

// A file that cannot be opened gives an empty array, so a missing file and an empty one look alike
// to the caller.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper: the failure is recorded, but the calling test
// goes on. The file is closed, and so flushed, on return, before the program reads it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the boxes `action` opens in turn with the buttons whose texts are
// `answers` (the last one for every box after), keeping the texts of the
// boxes; a file dialog is answered with the next answer as the file chosen.
QStringList Answering(const QStringList& answers, const std::function<void()>& action) {
    QStringList texts;
    qsizetype next = 0;
    const auto answer = [&] { return answers[std::min(next++, answers.size() - 1)]; };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The name typed as a user does: selectFile() waits for the
            // dialog's view of the folder, which fills in a thread of its own.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) return;
            texts << QStringLiteral("(arquivo)");
            name->setText(answer());
            static_cast<QDialog*>(dialog)->accept();  // public there
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        texts << box->text();
        const QString chosen = answer();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == chosen) {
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

QStringList Answering(const QString& answer, const std::function<void()>& action) {
    return Answering(QStringList{answer}, action);
}

// The recovery copies in the data folder, by file name.
QStringList CopiesOnDisk() { return QDir(DataFolder()).entryList({QStringLiteral("sessao-*.txt")}, QDir::Files); }

// The id of this process's recovery copy: the one whose lock is held.
QString OwnCopyId() {
    for (const QString& name : QDir(DataFolder()).entryList({QStringLiteral("sessao-*.lock")}, QDir::Files)) {
        const ProgramLock lock(DataFolder() + "/" + name);  // one of a program that ended: taken and removed
        if (lock.HeldByAnother()) return name.mid(7, name.size() - 12);
    }
    return {};
}

// Whether a recovery copy of the table file at `path` is on disk.
bool CopyOfFileOnDisk(const QString& path) {
    for (const QString& name : CopiesOnDisk()) {
        QFile copy(DataFolder() + "/" + name);
        if (copy.open(QIODevice::ReadOnly) && copy.readLine().startsWith(path.toUtf8())) return true;
    }
    return false;
}

// A copy as a program leaves it when it crashes after writing it: written,
// then the program's lock gone.
void LeaveCopy(const QString& tableText, const QString& filePath, const FileOnDisk& onDisk = {}) {
    RecoveryCopy copy;
    copy.Write(tableText.toStdString(), filePath, onDisk);
}

// Undoes what it was given when it goes, also when a check failed.
class Finally {
public:
    explicit Finally(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~Finally() { undo_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    std::function<void()> undo_;
};

const QString kChangedFile = QStringLiteral("O arquivo foi alterado por outro programa");

void ForgetEveryCopy() {
    while (std::optional<RecoveryCopy::Left> old = RecoveryCopy::FindLeft()) RecoveryCopy::Forget(*old);
}

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files stay from one test to the next, and each test
    // uses a file name of its own.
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
        // Takes the table text directly and not through Copied(), which would overwrite the
        // clipboard: the paste case fills the clipboard before the first snapshot and pastes it
        // afterwards.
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

    // Grid rows count the header as row 0, while the model starts at the first leg, so ClickRow(1)
    // clicks model row 0.
    void ClickRow(int gridRow) {
        const QModelIndex index = form->sg1->model()->index(gridRow - 1, 0);
        QTest::mouseClick(form->sg1->viewport(), Qt::LeftButton, {}, form->sg1->visualRect(index).center());
    }

private slots:
    void initTestCase() {
        UseProgramFont();
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);  // the file dialog answered as Qt's own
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
        // The file holds exactly the copied text in UTF-8: the bytes are read untranslated, so an
        // added byte order mark or changed line ends would fail here.
        QCOMPARE(FileBytes(path), typed.toUtf8());
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - lote12.txt")));

        // The newly opened window has to get its table from the file, so the next comparison tests
        // the reading as well as the writing.
        StartProgram();
        QVERIFY(form->OpenFile(path));
        QCOMPARE(Copied(), typed);
        QVERIFY(!form->IsModified());
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - lote12.txt")));
    }

    void aFileInCodePage1252Opens() {
        const QString path = PathOf(QStringLiteral("planilha.txt"));
        // In code page 1252 the bytes e3 and e7 are ã and ç. Each is followed by a plain letter,
        // which is not valid UTF-8, so the text cannot pass as that. The letters after the escapes
        // are not hexadecimal digits, or the compiler would take them into the number.
        WriteFile(path, kHeaderLine.toUtf8() + "1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tJo\xe3o A\xe7ude\t\r\n");
        QVERIFY(form->OpenFile(path));
        QVERIFY2(Copied().contains(QStringLiteral("\tJoão Açude\t")), qPrintable(Copied()));
    }

    // Notepad's "Unicode" opens as the table; bytes that are no text, a zero
    // among them, are refused whole with the reason, the table kept; a file
    // without its caption line keeps its first leg and says so.
    void filesOfOtherProgramsOpenWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("box");       // the text of the box shown, from its start
        QTest::addColumn<QString>("firstLeg");  // the first leg's line of the copy; empty when refused
        const QString leg = QStringLiteral("1\t10.000\t90.0000\t\t\t\tJoão\t");
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : kHeaderLine + leg + QStringLiteral("\r\n")) {
            utf16 += static_cast<char>(c.unicode() & 0xFF);
            utf16 += static_cast<char>(c.unicode() >> 8);
        }
        QTest::newRow("UTF-16") << utf16 << QString() << leg;
        QTest::newRow("zero byte") << QByteArray("Ponto\tDistancia\r\n1\t10\t90\r\n\0" "2\t20\t180\r\n", 32)
                                   << QStringLiteral("Não foi possível abrir %1: o arquivo não parece ser um texto: tem bytes nulos")
                                   << QString();
        QTest::newRow("no captions") << (leg + QStringLiteral("\r\n")).toUtf8()
                                     << QStringLiteral("Em %1, o arquivo não tem a linha de títulos: a primeira linha foi "
                                                       "lida como o primeiro lado.")
                                     << leg;
    }

    void filesOfOtherProgramsOpenWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, box);
        QFETCH(QString, firstLeg);
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        const QString typed = Copied();
        const QString path = PathOf(QStringLiteral("outro.txt"));
        WriteFile(path, bytes);
        const QStringList boxes = Answering(QStringLiteral("OK"), [&] { QCOMPARE(form->OpenFile(path), firstLeg != QString()); });
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box.arg(QDir::toNativeSeparators(path))});
        if (firstLeg.isEmpty()) {
            QCOMPARE(Copied(), typed);
        } else {
            const QStringList lines = Copied().split(QStringLiteral("\r\n"));
            QCOMPARE(lines.value(0), kHeaderLine.chopped(2));
            QCOMPARE(lines.value(1), firstLeg);
        }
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
        // Only read permission is left, which is what makes the save below fail.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        const QStringList boxes = Answering(QStringLiteral("OK"), [&] { QVERIFY(!form->SaveFile(path)); });
        QCOMPARE(boxes.size(), 1);
        // Only the opening words are compared; the rest of the message is left open.
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Não foi possível salvar")), qPrintable(boxes[0]));
        QCOMPARE(FileBytes(path), QByteArray("antigo"));
        // A failed save must not count as one: the table still differs from what is on disk.
        QVERIFY(form->IsModified());
    }

    void unsavedChangesAreAskedForBeforeTheyGo() {
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        const QString question = QStringLiteral("Salvar as alterações em Sem título?");
        // Cancelling must keep both the window and the changes; the checks up to Descartar rely on
        // the leg still being there.
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { form->close(); }), QStringList{question});
        QVERIFY(form->isVisible());
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { form->Novo1->trigger(); }), QStringList{question});
        QVERIFY(form->IsModified());
        QCOMPARE(Answering(QStringLiteral("Descartar"), [&] { form->Novo1->trigger(); }), QStringList{question});
        QVERIFY(!form->IsModified());
        // An empty table still copies as the header and one blank row.
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n"));
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { form->close(); }), QStringList{});  // nothing to ask
    }

    void everyOperationIsUndoneAndRedone_data() {
        QTest::addColumn<QString>("operation");
        // Each name must also be a key of `operations` in the test below, where at() throws for an
        // unknown one.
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
            // Runs before the first snapshot, so the row it selects and the fields it fills belong
            // to the state that undo must bring back.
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
                           // The pasted row has ten cells against the header's eight, and a
                           // bearing in place of an azimuth, so this case goes beyond the plain
                           // table the typed legs make.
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
        // Guards the checks that follow: if the operation changed nothing, comparing the state
        // after undo with `before` would prove little.
        QVERIFY(after != before);
        QVERIFY(form->Desfazer1->isEnabled());
        QVERIFY(form->Desfazer1->text().startsWith(QStringLiteral("Desfazer ")));

        form->Desfazer1->trigger();
        QCOMPARE(State(), before);
        QVERIFY(form->Refazer1->isEnabled());
        form->Refazer1->trigger();
        QCOMPARE(State(), after);
        // Redoing the only undone step leaves nothing to redo, so the menu entry must be disabled
        // again.
        QVERIFY(!form->Refazer1->isEnabled());
    }

    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) undo and redo from the keyboard.
    void theKeysUndoAndRedo() {
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        const QString typed = Copied();
        // The keys go to the table because a focused line edit has an undo of its own and would
        // take Ctrl+Z for its text.
        form->sg1->setFocus();
        QTest::keyClick(form->sg1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Copied(), kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n"));
        QTest::keyClick(form->sg1, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Copied(), typed);
        // Undoes the leg once more, so that Ctrl+Shift+Z has a step to bring back.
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

        // The first cell that is no number is named: an azimuth is no 0°.
        QGuiApplication::clipboard()->setText(kHeaderLine + QStringLiteral("A\t10\t90\r\nB\t10\tdez\r\nC\tcem\t0\r\n"));
        form->Button1->click();
        QCOMPARE(form->lbFechamento->text(),
                 QStringLiteral("Fechamento não calculado: linha 2, coluna Azimute: \"dez\" não é um número"));
    }

    // The program killed with unsaved changes leaves its copy; the next start
    // offers it, saying how old it is and how many legs it holds, and
    // restores the table, which is on disk as this program's copy at once. A
    // file the running program had open is asked about before it opens
    // elsewhere; once that program is killed, it opens without a question.
    void aKilledProgramsTableIsOfferedAtTheNextStart() {
        ForgetEveryCopy();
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
        QTRY_VERIFY_WITH_TIMEOUT(CopyOfFileOnDisk(path), 20000);
        QStringList boxes = Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(!form->OpenFile(path)); });
        QCOMPARE(boxes, QStringList{QStringLiteral("antes.txt já está aberto em outra janela do programa. Se as duas "
                                                   "salvarem, as alterações de uma podem se perder. Abrir mesmo assim?")});
        QVERIFY(form->FilePath().isEmpty());
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(form->OpenFile(path)); }), QStringList{});

        QCOMPARE(CopiesOnDisk().size(), 1);
        const QDateTime written = QDateTime::currentDateTime().addSecs(-(2 * 3600 + 5 * 60));
        {
            QFile copy(DataFolder() + "/" + CopiesOnDisk().front());
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(written, QFileDevice::FileModificationTime));
        }
        boxes = Answering(QStringLiteral("Restaurar"), [&] { QVERIFY(form->OfferRecovery()); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(QStringLiteral("A cópia de recuperação de antes.txt, gravada há 2 horas (%1), tem 1 lado.")
                                       .arg(written.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")))),
                 qPrintable(boxes[0]));
        QVERIFY(form->IsModified());
        QCOMPARE(form->FilePath(), path);
        const QString restored = kHeaderLine + second + QStringLiteral("\t\t\t\t\t\t\t\r\n");  // the child deleted the first leg
        QCOMPARE(Copied(), restored);

        // A second crash right after "Restaurar" still finds the table.
        const QStringList copies = CopiesOnDisk();
        QCOMPARE(copies.size(), 1);
        QVERIFY(FileBytes(DataFolder() + "/" + copies.front()).endsWith(restored.toUtf8()));
        QVERIFY(!RecoveryCopy::FindLeft());  // this program's copy now
    }

    // Before saving over its file, a window looks whether the file changed
    // since it read or wrote it: other content (also of the same size and
    // time) is asked about; the same content touched, or a file deleted, is
    // not.
    void savingOverAFileChangedOnDisk_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");  // the file holds this window's table afterwards
        QTest::newRow("other content, replaced") << "other" << "Substituir" << true << true;
        QTest::newRow("other content, cancelled") << "other" << "Cancelar" << true << false;
        QTest::newRow("other content, saved as") << "other" << "Salvar como..." << true << false;
        QTest::newRow("same size and time") << "same size and time" << "Cancelar" << true << false;
        QTest::newRow("touched") << "touched" << "Cancelar" << false << true;
        QTest::newRow("deleted") << "deleted" << "Cancelar" << false << true;
    }
    void savingOverAFileChangedOnDisk() {
        QFETCH(QString, change);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        const QString path = PathOf(QStringLiteral("alterado.txt"));
        const QString elsewhere = PathOf(QStringLiteral("alterado_copia.txt"));
        QFile::remove(elsewhere);
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        QVERIFY(form->SaveFile(path));
        const QByteArray saved = FileBytes(path);
        const QDateTime time = QFileInfo(path).lastModified();
        QByteArray theirs = QByteArray(saved).replace("Rua A", "Rua B");
        if (change == QStringLiteral("other")) {
            theirs += "2\t1.000\t0.0000\t0.0000NE\t70.711\t71.711\tRua B\t\r\n";
            WriteFile(path, theirs);
        } else if (change == QStringLiteral("same size and time")) {
            WriteFile(path, theirs);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
        } else if (change == QStringLiteral("touched")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(time.addSecs(30), QFileDevice::FileModificationTime));
        } else {
            QVERIFY(QFile::remove(path));
        }
        TypeAzimuthLeg(*form, "90", "10", QStringLiteral("Rua C"));
        const QByteArray ours = Copied().toUtf8();

        bool savedHere = false;
        const QStringList boxes = Answering({answer, elsewhere}, [&] { savedHere = form->Salvar1Click(); });
        if (asked) {
            QVERIFY(!boxes.isEmpty());
            QVERIFY2(boxes[0].startsWith(kChangedFile), qPrintable(boxes[0]));
        } else {
            QCOMPARE(boxes, QStringList{});
        }
        QCOMPARE(FileBytes(path), replaced ? ours : theirs);
        if (answer == QStringLiteral("Salvar como...")) {
            QCOMPARE(FileBytes(elsewhere), ours);
            QCOMPARE(form->FilePath(), elsewhere);
        }
        QCOMPARE(savedHere, !form->IsModified());
        QCOMPARE(savedHere, replaced || answer == QStringLiteral("Salvar como..."));
        if (savedHere) {  // what it wrote is what it knows now
            QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(form->Salvar1Click()); }), QStringList{});
        }
    }

    // Two windows on one file: the second is asked before it opens the file,
    // and the first, before saving over what the second saved. Once neither
    // has it open, it opens without a question.
    void twoWindowsOnOneFile() {
        const QString path = PathOf(QStringLiteral("dois.txt"));
        WriteFile(path, (kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n")).toUtf8());
        QVERIFY(form->OpenFile(path));
        testing_support::ProgramWindow other;
        QVERIFY(QTest::qWaitForWindowActive(other.Open()));
        const QString openElsewhere = QStringLiteral("dois.txt já está aberto em outra janela do programa. Se as duas "
                                                     "salvarem, as alterações de uma podem se perder. Abrir mesmo assim?");
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(!other->OpenFile(path)); }), QStringList{openElsewhere});
        QVERIFY(other->FilePath().isEmpty());
        QCOMPARE(Answering(QStringLiteral("Abrir"), [&] { QVERIFY(other->OpenFile(path)); }), QStringList{openElsewhere});
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        TypeAzimuthLeg(*other, "90", "10", QStringLiteral("Outra janela"));
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(other->Salvar1Click()); }), QStringList{});
        const QByteArray theirs = FileBytes(path);

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        TypeAzimuthLeg(*form, "0", "20", QStringLiteral("Esta janela"));
        const QStringList boxes = Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(!form->Salvar1Click()); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(kChangedFile), qPrintable(boxes[0]));
        QCOMPARE(FileBytes(path), theirs);

        other.Close();
        Answering(QStringLiteral("Descartar"), [&] { form.Close(); });
        StartProgram();
        QCOMPARE(Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(form->OpenFile(path)); }), QStringList{});
    }

    // A restored table knows its file as the program that crashed had read
    // it: a file changed since is asked about before the save.
    void aRestoredTableAsksBeforeSavingOverItsChangedFile() {
        ForgetEveryCopy();
        const QString path = PathOf(QStringLiteral("restaurado.txt"));
        const QByteArray opened = (kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n")).toUtf8();
        WriteFile(path, opened);
        LeaveCopy(kHeaderLine + QStringLiteral("1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tRua A\t\r\n"), path,
                  FileOnDisk::OfContent(opened, path));
        const QByteArray theirs = opened + "1\t5.000\t0.0000\t0.0000NE\t0.000\t5.000\tOutro\t\r\n";
        WriteFile(path, theirs);
        Answering(QStringLiteral("Restaurar"), [&] { QVERIFY(form->OfferRecovery()); });
        const QStringList boxes = Answering(QStringLiteral("Cancelar"), [&] { QVERIFY(!form->Salvar1Click()); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(kChangedFile), qPrintable(boxes[0]));
        QCOMPARE(FileBytes(path), theirs);
    }

    // Started with a file (a double click after a crash), the program offers
    // the copy left first. A restored copy of that file is the file as it was
    // being changed; the copy of another table is asked about before the file
    // opens over it.
    void startedWithAFileTheCopyIsOfferedFirst_data() {
        QTest::addColumn<bool>("sameFile");  // the copy is of the file started with
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("fileOpened");
        QTest::newRow("restored, same file") << true << QStringList{"Restaurar"} << 1 << false;
        QTest::newRow("discarded") << true << QStringList{"Descartar"} << 1 << true;
        QTest::newRow("restored, other file, then discarded") << false << QStringList{"Restaurar", "Descartar"} << 2 << true;
        QTest::newRow("restored, other file, kept") << false << QStringList{"Restaurar", "Cancelar"} << 2 << false;
    }
    void startedWithAFileTheCopyIsOfferedFirst() {
        QFETCH(bool, sameFile);
        QFETCH(QStringList, answers);
        QFETCH(int, boxes);
        QFETCH(bool, fileOpened);
        ForgetEveryCopy();
        const QString path = PathOf(QStringLiteral("duplo_clique.txt"));
        const QString fileText = kHeaderLine + QStringLiteral("1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tArquivo\t\r\n"
                                                              "\t\t\t\t\t\t\t\r\n");
        const QString copyText = kHeaderLine + QStringLiteral("1\t20.000\t0.0000\t0.0000NE\t0.000\t20.000\tCópia\t\r\n"
                                                              "\t\t\t\t\t\t\t\r\n");
        const QString copyFile = sameFile ? path : PathOf(QStringLiteral("outro.txt"));
        WriteFile(path, fileText.toUtf8());
        LeaveCopy(copyText, copyFile);

        const QStringList shown = Answering(answers, [&] { form->StartWith(path); });
        QCOMPARE(shown.size(), boxes);
        QVERIFY2(shown[0].startsWith(QStringLiteral("O programa não foi fechado normalmente")), qPrintable(shown[0]));
        if (boxes > 1) QCOMPARE(shown[1], QStringLiteral("Salvar as alterações em outro.txt?"));
        QCOMPARE(Copied(), fileOpened ? fileText : copyText);
        QCOMPARE(form->FilePath(), fileOpened ? path : copyFile);
        QCOMPARE(form->IsModified(), !fileOpened);
        if (answers.front() == QStringLiteral("Descartar")) QCOMPARE(CopiesOnDisk(), QStringList{});
        ForgetEveryCopy();
    }

    // A copy that cannot be written is said in the status bar, without a box,
    // until a copy is written again.
    void aCopyThatCannotBeWrittenIsSaid() {
        auto* problem = form->findChild<QLabel*>(QStringLiteral("recoveryProblemLabel"));
        QVERIFY(problem != nullptr && problem->isHidden());
        const QString id = OwnCopyId();
        QVERIFY(!id.isEmpty());
        const QString copyPath = DataFolder() + QStringLiteral("/sessao-") + id + QStringLiteral(".txt");
        QVERIFY(QDir().mkdir(copyPath));  // a folder where the copy goes
        const Finally removed([&] { QDir().rmdir(copyPath); });
        const QStringList boxes = Answering(QStringLiteral("OK"), [&] {
            TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
            QTRY_VERIFY_WITH_TIMEOUT(problem->isVisible(), 5000);
            TypeAzimuthLeg(*form, "90", "10", QStringLiteral("Rua B"));
            QTest::qWait(1500);
        });
        QCOMPARE(boxes, QStringList{});
        QCOMPARE(problem->text(), QStringLiteral("Cópia de recuperação não gravada (é uma pasta): salve a tabela"));

        QVERIFY(QDir().rmdir(copyPath));
        TypeAzimuthLeg(*form, "180", "10", QStringLiteral("Rua C"));
        QTRY_VERIFY_WITH_TIMEOUT(problem->isHidden(), 5000);
        QVERIFY(QFileInfo(copyPath).isFile());
    }

    // With no data folder to write in, the program says so at the first change
    // and writes its copies once the folder can be used again.
    void aDataFolderThatCannotBeUsedIsSaid() {
        form.Close();
        const QString data = DataFolder();
        const QString aside = data + QStringLiteral(".aside");
        QVERIFY(QDir().rename(data, aside));
        const Finally restored([&] {
            QFile::remove(data);
            if (!QFileInfo::exists(data)) QDir().rename(aside, data);
        });
        WriteFile(data, "não é uma pasta");
        StartProgram();
        auto* problem = form->findChild<QLabel*>(QStringLiteral("recoveryProblemLabel"));
        TypeAzimuthLeg(*form, "45", "100", QStringLiteral("Rua A"));
        QTRY_VERIFY_WITH_TIMEOUT(problem->isVisible(), 5000);
        QVERIFY2(problem->text().contains(QStringLiteral("não pode ser usada")), qPrintable(problem->text()));

        QVERIFY(QFile::remove(data));
        QVERIFY(QDir().rename(aside, data));
        TypeAzimuthLeg(*form, "90", "10", QStringLiteral("Rua B"));
        QTRY_VERIFY_WITH_TIMEOUT(problem->isHidden(), 5000);
        QCOMPARE(CopiesOnDisk().size(), 1);
    }

    // What a copy being written when its program ended left beside it goes at
    // the next start; what a running program is writing stays.
    void leftoversOfAnInterruptedCopyAreRemoved() {
        const QString ended = DataFolder() + QStringLiteral("/sessao-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                              QStringLiteral(".txt.~0badf00d");
        const QString running = DataFolder() + QStringLiteral("/sessao-") + OwnCopyId() + QStringLiteral(".txt.~0badf00d");
        WriteFile(ended, "meia cópia");
        WriteFile(running, "sendo gravada");
        RecoveryCopy::FindLeft();
        QVERIFY(!QFileInfo::exists(ended));
        QVERIFY(QFileInfo::exists(running));
        QFile::remove(running);
    }

    // A crashed program's lock names its process, and a later program may
    // get the same number (Wine gives every first process of a session the
    // same one): its copy is offered all the same.
    void aCopyWhoseLockNamesThisProcessIsOffered() {
        ForgetEveryCopy();
        LeaveCopy(kHeaderLine + QStringLiteral("\t\t\t\t\t\t\t\r\n"), PathOf(QStringLiteral("numero.txt")));
        QCOMPARE(CopiesOnDisk().size(), 1);
        const QString lockPath = DataFolder() + "/" + CopiesOnDisk().front().chopped(4) + QStringLiteral(".lock");
        QByteArray naming;  // a lock file as Qt writes one, naming this process
        {
            QLockFile lock(lockPath);
            QVERIFY(lock.tryLock(0));
            naming = FileBytes(lockPath);
        }
        QVERIFY(naming.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
        WriteFile(lockPath, naming);
        std::optional<RecoveryCopy::Left> left = RecoveryCopy::FindLeft();
        QVERIFY(left.has_value());
        QCOMPARE(left->filePath, PathOf(QStringLiteral("numero.txt")));
        RecoveryCopy::Forget(*left);
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    void agesAreSaidAsPeopleSayThem_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        const std::pair<qint64, const char*> ages[] = {
            {0, "há menos de um minuto"}, {59, "há menos de um minuto"}, {60, "há 1 minuto"},
            {119, "há 1 minuto"},         {3599, "há 59 minutos"},      {3600, "há 1 hora"},
            {86399, "há 23 horas"},       {86400, "há 1 dia"},          {10 * 86400 + 5, "há 10 dias"}};
        for (const auto& [seconds, text] : ages) QTest::newRow(text) << seconds << QString::fromUtf8(text);
    }
    void agesAreSaidAsPeopleSayThem() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(AgeText(seconds), text);
    }

    // The child of the test above: opens the file, deletes the first leg and waits.
    void changesThenWaitsToBeKilled() {
        const QByteArray path = qgetenv("QUORVEL_RECOVERY_CHILD");
        // In an ordinary run the variable is not set, and skipping here saves the suite a minute's
        // wait.
        if (path.isEmpty()) QSKIP("the program killed by aKilledProgramsTableIsOfferedAtTheNextStart");
        QVERIFY(form->OpenFile(QString::fromUtf8(path)));
        ClickRow(1);
        form->btnApaga->click();
        // qWait keeps the event loop running, so the program can go on working while it waits. The
        // minute outlasts the parent's 20 seconds, and the child still ends by itself if it is
        // never killed.
        QTest::qWait(60000);
    }

};

QUORVEL_WINDOW_TEST_MAIN(DocumentTest)
#include "document_test.moc"
