// "Ler Memorial": a memorial's text read into legs, marked, corrected and
// checked, then added to the table as one step to undo; the same text from
// ODT, RTF and PDF files.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "app/Unit1.h"
#include "app/closure_dialog.h"
#include "app/memorial_reader_dialog.h"
#include "app/memorial_source.h"
#include "app/report_output.h"
#include "memorial/writer.h"
#include "memorial/table_entry.h"
#include "table/text_exchange.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"

namespace {

using testing_support::WithModal;

// A lot described as registry offices write it: stated coordinates (M-03's
// 8 cm off its leg, and so off the legs from it back to M-01), a shared
// neighbour, a declared area.
const char* const kMemorial =
    "Inicia-se a descrição deste perímetro no vértice M-01, de coordenadas N 7.400.000,00 m e "
    "E 500.000,00 m; deste, segue confrontando com Rua São João, com azimute de 90°00'00\" e "
    "distância de 100,00 m, até o vértice M-02, de coordenadas N 7.400.000,00 m e E 500.100,00 m; "
    "deste, segue confrontando com Açude Tomé, com azimute de 180°00'00\" e distância de 50,00 m, até "
    "o vértice M-03, de coordenadas N 7.399.950,00 m e E 500.100,08 m; deste, segue com azimute de "
    "270°00'00\" e distância de 100,00 m, até o vértice M-04; deste, segue confrontando com Estrada "
    "Velha, com azimute de 0°00'00\" e distância de 50,00 m, até o vértice M-01, ponto inicial da "
    "descrição deste perímetro, encerrando uma área de 5.000,00 m².";

// A lot whose second side, typed 3.000 for 30 m, no closed figure can have.
const char* const kOutOfScale =
    "Partindo do marco A1, segue com azimute de 90°00'00\" e distância de 40,00 m até o marco A2; daí, com "
    "azimute de 180°00'00\" e distância de 3.000,00 m até o marco A3; daí, com azimute de 270°00'00\" e "
    "distância de 40,00 m até o marco A4; daí, com azimute de 0°00'00\" e distância de 30,00 m até o marco A1.";

// A stretch along a stream that is no leg.
const char* const kWithStream =
    "Partindo do marco M-1, com azimute de 90°00'00\" e distância de 100,00 m, até o marco M-2, "
    "confrontando com Fulano; daí segue pela margem do córrego Fundo, percorrendo cerca de 3.000,000 m, "
    "até o marco M-3.";

// Every cell of the row has the same background, and it is not the plain one.
bool RowMarked(const MemorialReaderDialog& dialog, int row) {
    const QBrush first = dialog.tbLados->item(row, 0)->background();
    for (int col = 1; col < dialog.tbLados->columnCount(); ++col) {
        if (dialog.tbLados->item(row, col)->background() != first) return false;
    }
    return first.style() != Qt::NoBrush;
}

std::string CopyOfLegs(const std::vector<memorial::Leg>& legs) {
    table::StringGrid grid = table::NewTraverseTable();
    memorial::AppendLegs(grid, legs);
    return table::CopyTableText(grid);
}

}  // namespace

class MemorialReaderTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    testing_support::ProgramWindow form;

    QString PathOf(const QString& name) const { return folder.filePath(name); }

private slots:
    void init() {
        QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).clear();
        QVERIFY(QTest::qWaitForWindowActive(form.Open()));
    }
    void cleanup() { form.Close(); }

    void aMemorialBecomesLegsOfTheTableAsOneStep() {
        std::string expected;
        WithModal<MemorialReaderDialog>(
            [&] { form->LerMemorial1->trigger(); },
            [&](MemorialReaderDialog& dialog) {
                dialog.SetText(kMemorial);
                QCOMPARE(dialog.tbLados->rowCount(), 4);
                QCOMPARE(dialog.tbLados->item(1, 4)->text(), QStringLiteral("Açude Tomé"));
                QCOMPARE(dialog.tbLados->item(2, 4)->text(), QStringLiteral("Açude Tomé"));
                QCOMPARE(dialog.lbNaoLidos->count(), 2);
                QVERIFY2(dialog.lbNaoLidos->item(0)->text().startsWith(QStringLiteral(
                             "Verificar: lado 2: coordenadas declaradas diferem das calculadas (0,08 m): N 7.399.950,00 m")),
                         qPrintable(dialog.lbNaoLidos->item(0)->text()));
                QVERIFY(dialog.lbNaoLidos->item(1)->text().startsWith(QStringLiteral("Verificar: lado 4: ")));
                QVERIFY(RowMarked(dialog, 1) && RowMarked(dialog, 3) && !RowMarked(dialog, 0) && !RowMarked(dialog, 2));
                const QString check = dialog.lbVerificacao->text();
                QVERIFY2(check.contains(QStringLiteral("Área declarada 5.000,00 m², calculada 5.000,00 m²")), qPrintable(check));
                QVERIFY2(check.contains(QStringLiteral("coordenadas do texto e as calculadas: 0,080 m, no vértice M-03")),
                         qPrintable(check));
                QVERIFY2(check.contains(QStringLiteral("2 trecho(s) a verificar")), qPrintable(check));
                QVERIFY(dialog.btnInserir->isEnabled());  // items to verify are warnings
                QVERIFY(dialog.cbInicio->isChecked());
                expected = CopyOfLegs(*dialog.Legs());
                dialog.btnInserir->click();
            });
        QCOMPARE(table::CopyTableText(form->Table()), expected);
        QVERIFY(QString::fromStdString(expected).contains(QStringLiteral("M-02\t100.000\t90.0000\t")));
        form->Desfazer1->trigger();
        QCOMPARE(form->Table().RowCount(), 2);
        form->Refazer1->trigger();
        QCOMPARE(table::CopyTableText(form->Table()), expected);

        // The stated start is the reports' start from now on.
        WithModal<ClosureDialog>([&] { form->FechamentoArea1->trigger(); }, [&](ClosureDialog& dialog) {
            QCOMPARE(dialog.edInicioN->text(), QStringLiteral("7.400.000,000"));
            QCOMPARE(dialog.edInicioE->text(), QStringLiteral("500.000,000"));
        });
    }

    // Appended after legs already in the table, the memorial's stated start
    // is not the traverse's.
    void aMemorialAfterOtherLegsLeavesTheStartAlone() {
        testing_support::TypeAzimuthLeg(*form, "90", "10", QStringLiteral("Vizinho"));
        WithModal<MemorialReaderDialog>([&] { form->LerMemorial1->trigger(); }, [&](MemorialReaderDialog& dialog) {
            dialog.SetText(kMemorial);
            dialog.btnInserir->click();
        });
        QCOMPARE(form->Table().RowCount(), 2 + 1 + 4);
        WithModal<ClosureDialog>([&] { form->FechamentoArea1->trigger(); }, [&](ClosureDialog& dialog) {
            QCOMPARE(dialog.edInicioN->text(), QStringLiteral("0,000"));
        });
    }

    void unreadStretchesAreListedAndCorrectionsChecked() {
        MemorialReaderDialog dialog(form.get());
        dialog.SetText(kWithStream);
        QCOMPARE(dialog.lbNaoLidos->count(), 1);
        QVERIFY(dialog.lbNaoLidos->item(0)->text().startsWith(QStringLiteral("Não lido: ")));
        QVERIFY(dialog.lbNaoLidos->item(0)->text().contains(QStringLiteral("córrego")));
        QVERIFY(dialog.lbVerificacao->text().contains(QStringLiteral("não lido")));
        QCOMPARE(dialog.tbLados->rowCount(), 1);
        QVERIFY(dialog.btnInserir->isEnabled());

        dialog.tbLados->item(0, 3)->setText(QStringLiteral("cem"));
        QVERIFY(!dialog.Legs().has_value());
        QVERIFY(!dialog.btnInserir->isEnabled());
        dialog.tbLados->item(0, 3)->setText(QStringLiteral("1.100,5"));
        dialog.tbLados->item(0, 2)->setText(QStringLiteral("45°30'15\" SE"));
        QVERIFY(dialog.btnInserir->isEnabled());
        const memorial::Leg leg = dialog.Legs()->front();
        QCOMPARE(leg.distance, geometry::Extended(1100.5L));
        QCOMPARE(leg.direction.kind, memorial::DirectionKind::Bearing);
        QCOMPARE(leg.direction.quadrant, geometry::Quadrant::SouthEast);
        dialog.tbLados->item(0, 2)->setText(QStringLiteral("45°75'00\""));
        QVERIFY(!dialog.btnInserir->isEnabled());
        dialog.tbLados->item(0, 4)->setText(QStringLiteral("Beltrano"));  // a good cell leaves the bad one bad
        QVERIFY(!dialog.btnInserir->isEnabled());
        dialog.tbLados->item(0, 2)->setText(QStringLiteral("95°00'00\" NE"));  // no bearing is over 90°
        QVERIFY(!dialog.btnInserir->isEnabled());
        dialog.tbLados->item(0, 2)->setText(QStringLiteral("45.3015"));  // the table's form
        QVERIFY(dialog.btnInserir->isEnabled());
        QCOMPARE(dialog.Legs()->front().neighbour, std::string("Beltrano"));
    }

    // A side to verify: yellow in the text, the list and its row; selected from
    // the list; gone once corrected.
    void itemsToVerifyAreMarkedAndFollowTheCorrections() {
        MemorialReaderDialog dialog(form.get());
        dialog.SetText(kOutOfScale);
        QCOMPARE(dialog.tbLados->rowCount(), 4);
        QCOMPARE(dialog.lbNaoLidos->count(), 1);
        QCOMPARE(dialog.lbNaoLidos->item(0)->text(),
                 QStringLiteral("Verificar: lado 2: distância fora da escala da parcela (3.000,00 m; mediana dos lados "
                                "40,00 m): 3.000,00 m"));
        QVERIFY(RowMarked(dialog, 1) && !RowMarked(dialog, 0));
        const QColor yellow = dialog.tbLados->item(1, 0)->background().color();
        const QList<QTextEdit::ExtraSelection> marks = dialog.mmTexto->extraSelections();
        QVERIFY(std::any_of(marks.begin(), marks.end(), [&](const QTextEdit::ExtraSelection& mark) {
            return mark.cursor.selectedText() == QStringLiteral("3.000,00 m") && mark.format.background().color() == yellow;
        }));
        QVERIFY(dialog.btnInserir->isEnabled());

        dialog.lbNaoLidos->setCurrentRow(0);
        QCOMPARE(dialog.mmTexto->textCursor().selectedText(), QStringLiteral("3.000,00 m"));

        dialog.tbLados->item(1, 3)->setText(QStringLiteral("x"));  // red over the yellow, the item kept
        QVERIFY(!RowMarked(dialog, 1));
        QCOMPARE(dialog.lbNaoLidos->count(), 1);
        dialog.tbLados->item(1, 3)->setText(QStringLiteral("30,00"));
        QCOMPARE(dialog.lbNaoLidos->count(), 0);
        QCOMPARE(dialog.tbLados->item(1, 3)->background().style(), Qt::NoBrush);
        QVERIFY(!RowMarked(dialog, 1));
        QVERIFY(!dialog.lbVerificacao->text().contains(QStringLiteral("a verificar")));
    }

    // "Inserir" right after typing reads the text first and waits for a second press.
    void anInsertRightAfterTypingShowsTheNewLegsFirst() {
        MemorialReaderDialog dialog(form.get());
        dialog.SetText(kMemorial);
        dialog.mmTexto->setPlainText(QString::fromUtf8(kWithStream));
        dialog.btnInserir->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.tbLados->rowCount(), 1);
    }

    // Typing reads on the reading thread after a pause; a reading that ends
    // after a newer text was read is not shown.
    void typingReadsInTheBackgroundAndTheLastTextWins() {
        MemorialReaderDialog dialog(form.get());
        dialog.SetText(kWithStream);
        QCOMPARE(dialog.tbLados->rowCount(), 1);
        const auto neighbourOfSecondLeg = [&] {
            return dialog.tbLados->rowCount() > 1 ? dialog.tbLados->item(1, 4)->text() : QString();
        };
        dialog.mmTexto->setPlainText(QString::fromUtf8(kMemorial));
        QTRY_COMPARE_WITH_TIMEOUT(neighbourOfSecondLeg(), QStringLiteral("Açude Tomé"), 5000);

        // A long text goes to the reading thread; a short one read at once
        // (as opening a file does) is newer, and stays.
        std::string longText;
        for (int i = 0; i < 400; ++i) longText += kOutOfScale;
        dialog.mmTexto->setPlainText(QString::fromStdString(longText));
        QTest::qWait(320);
        dialog.SetText(kWithStream);
        QTest::qWait(500);
        QCOMPARE(dialog.tbLados->rowCount(), 1);
        dialog.btnInserir->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The same memorial from the files it comes in reads into the same legs.
    void filesOfEveryKindGiveTheSameLegs() {
        MemorialReaderDialog fromText(form.get());
        fromText.SetText(kMemorial);
        const std::string expected = CopyOfLegs(*fromText.Legs());

        const report::Document document{.title = "Memorial Descritivo", .blocks = {report::Paragraph{kMemorial}}};
        QVERIFY(report_output::Export(document, report_output::Format::Odt, PathOf(QStringLiteral("m.odt")), nullptr));
        QVERIFY(report_output::Export(document, report_output::Format::Text, PathOf(QStringLiteral("m.txt")), nullptr));
        QStringList files = {PathOf(QStringLiteral("m.odt")), PathOf(QStringLiteral("m.txt"))};
        if (memorial_source::ReadsPdf()) {
            QVERIFY(report_output::Export(document, report_output::Format::Pdf, PathOf(QStringLiteral("m.pdf")), nullptr));
            files << PathOf(QStringLiteral("m.pdf"));
        }
        QFile rtf(PathOf(QStringLiteral("m.rtf")));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        QString escaped;
        for (const QChar c : QString::fromUtf8(kMemorial)) {
            escaped += c.unicode() < 128 ? QString(c) : QStringLiteral("\\'%1").arg(c.toLatin1() & 0xFF, 2, 16, QLatin1Char('0'));
        }
        rtf.write("\xEF\xBB\xBF\r\n{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + escaped.toLatin1() +
                  "\\par}");
        rtf.close();
        files << rtf.fileName();
        QFile utf16(PathOf(QStringLiteral("m16.txt")));  // Notepad's "Unicode"
        QVERIFY(utf16.open(QIODevice::WriteOnly));
        const QString memorial = QString::fromUtf8(kMemorial);
        utf16.write("\xFF\xFE");
        utf16.write(reinterpret_cast<const char*>(memorial.utf16()), memorial.size() * 2);
        utf16.close();
        files << utf16.fileName();

        for (const QString& path : files) {
            MemorialReaderDialog dialog(form.get());
            QVERIFY2(dialog.OpenFile(path), qPrintable(path));
            QVERIFY2(dialog.Legs().has_value(), qPrintable(path));
            QCOMPARE(CopyOfLegs(*dialog.Legs()), expected);
        }
    }
};

QUORVEL_WINDOW_TEST_MAIN(MemorialReaderTest)
#include "memorial_reader_test.moc"
