// The reports of the menu "Relatório": the closure's figures in its dialog,
// the declared area and the tolerances, and the same numbers, digit for digit,
// in the text, ODT, PDF and printed forms; the memorial's header kept between
// uses, its preview, copy and exports; the vertex sheet to copy and save.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>

#include "app/Unit1.h"
#include "app/closure_dialog.h"
#include "app/memorial_dialog.h"
#include "app/vertex_list_dialog.h"
#include "app/report_output.h"
#include "bench/legs.h"
#include "memorial/writer.h"
#include "closure/report.h"
#include "memorial/vertex_list.h"
#include "report/page_layout.h"
#include "table/text_exchange.h"
#include "tests/app/program_window.h"
#include "tests/app/user_input.h"
#include "tests/app/window_test_main.h"

namespace {

using report_output::Format;
using testing_support::TypeAzimuthLeg;
using testing_support::WithModal;

QString FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The figures of a report in the order they appear: decimal numbers, whole
// numbers with thousands dots, precisions and azimuths, as one list. The page
// footers ("Página 1 de 2") are left out.
QStringList Figures(QString text) {
    text.remove(QRegularExpression(QStringLiteral("Página \\d+ de \\d+")));
    static const QRegularExpression figure(
        QStringLiteral("\\d+°\\d\\d'\\d\\d\"|1:[\\d.]+|-?\\d{1,3}(\\.\\d{3})*(,\\d+)?"));
    QStringList figures;
    for (const QRegularExpressionMatch& match : figure.globalMatch(text)) figures << match.captured();
    return figures;
}

// The output of a tool that reads our files independently of Qt.
QString ToolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of an ODT's body: its content.xml without the markup.
QString OdtText(const QString& path) {
    QString xml = ToolOutput(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("content.xml")});
    xml.replace(QRegularExpression(QStringLiteral("<text:s[^>]*/>")), QStringLiteral(" "));
    xml.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral("\n"));
    return xml.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QString PdfText(const QString& path) {
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

int PdfPages(const QString& path) {
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\nPages: +(\\d+)"))
                                              .match(ToolOutput(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The memorial of 85,000 legs: some 3,000 pages, which took minutes to lay
// out in the window's thread and came out as one blank page.
const report::Document& LongMemorial() {
    static const report::Document memorial = memorial::MemorialDocument(bench::TableOfLegs(85'000), {});
    return memorial;
}

// While it lives, the progress dialog of an export shows at once and each
// label it shows is kept; `onLabel` may act on it (cancel).
class ProgressWatch {
public:
    explicit ProgressWatch(std::function<void(QProgressDialog&)> onLabel = {}) : onLabel_(std::move(onLabel)) {
        report_output::SetProgressDelay(std::chrono::milliseconds(0));
        report_output::SetProgressInterval(std::chrono::milliseconds(5));
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->reject();
            } else if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
                if (labels.isEmpty() || labels.last() != progress->labelText()) labels << progress->labelText();
                if (onLabel_) onLabel_(*progress);
            }
        });
        poll_.start(2);
    }
    ~ProgressWatch() {
        report_output::SetProgressDelay(std::chrono::milliseconds(500));
        report_output::SetProgressInterval(std::chrono::milliseconds(100));
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    QStringList labels, boxes;

private:
    std::function<void(QProgressDialog&)> onLabel_;
    QTimer poll_;
};

}  // namespace

class ReportOutputTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;
    testing_support::ProgramWindow form;

    QString PathOf(const QString& name) const { return folder.filePath(name); }

    void TypeWorkedTraverse() {
        TypeAzimuthLeg(*form, "45.3015", "100", QStringLiteral("João da Silva"));
        TypeAzimuthLeg(*form, "135.2040", "80", QStringLiteral("Rua São José"));
        TypeAzimuthLeg(*form, "225.3510", "100.05", QStringLiteral("Açude"));
        TypeAzimuthLeg(*form, "315.2530", "79.95", QStringLiteral("Estrada"));
    }

    // A ring of `legs` legs, enough for a table over several pages.
    void PasteLongTraverse(int legs) {
        std::string text = "Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n";
        for (int i = 0; i < legs; ++i) {
            const double azimuth = 360.0 * i / legs + 1;
            text += std::to_string(i + 1) + "\t" + std::to_string(10 + i % 7) + ".125\t" +
                    std::to_string(static_cast<int>(azimuth)) + ".3000\t\t\t\tVizinho " + std::to_string(i % 5) + "\t\r\n";
        }
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        form->Button1->click();
    }

private slots:
    void init() {
        QSettings().clear();
        QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")).clear();
        QVERIFY(QTest::qWaitForWindowActive(form.Open()));
    }
    void cleanup() { form.Close(); }

    void theDialogShowsTheClosureOfTheTable() {
        TypeWorkedTraverse();
        WithModal<ClosureDialog>([&] { form->FechamentoArea1->trigger(); }, [&](ClosureDialog& dialog) {
            const QString summary = dialog.lbResumo->text();
            for (const char* line : {"Perímetro: 360,00 m", "Área: 7.994,79 m² (0,7995 ha)", "Precisão: 1:3.202",
                                     "Erro de fechamento linear: 0,1124 m", "Orientação: horário"}) {
                QVERIFY2(summary.contains(QString::fromUtf8(line)), line);
            }
            QCOMPARE(dialog.tbSemAjuste->model()->rowCount(), 4);
            QCOMPARE(dialog.tbAjustada->model()->index(3, 1).data().toString(), QStringLiteral("0,000"));
            QCOMPARE(dialog.tbSemAjuste->model()->index(3, 1).data().toString(), QStringLiteral("-0,021"));
            QCOMPARE(dialog.tbAjustada->model()->index(0, 5).data().toString(), QStringLiteral("João da Silva"));
            dialog.tbSemAjuste->setCurrentIndex({});
            QTest::keyClick(dialog.tbSemAjuste, Qt::Key_C, Qt::ControlModifier);  // a copy without a current cell

            dialog.edAreaDeclarada->setText(QStringLiteral("8.000,00"));
            QVERIFY(dialog.lbResumo->text().contains(QStringLiteral("Diferença de área: -5,21 m² (-0,07%)")));
            dialog.edToleranciaLinear->setText(QStringLiteral("0,10"));
            QVERIFY(dialog.lbResumo->text().contains(QStringLiteral("Tolerância linear: 0,1000 m — fora da tolerância")));
            dialog.edPrecisaoMinima->setText(QStringLiteral("abc"));
            QVERIFY(!dialog.btnPdf->isEnabled());
            QVERIFY(dialog.lbResumo->text().contains(QStringLiteral("vermelho")));
            dialog.edPrecisaoMinima->setText(QStringLiteral("3.000"));
            QVERIFY(dialog.btnPdf->isEnabled());

            dialog.edInicioE->setText(QStringLiteral("500.000"));
            dialog.edInicioN->setText(QStringLiteral("7400000,5"));
            emit dialog.edInicioN->editingFinished();
            QCOMPARE(dialog.tbAjustada->model()->index(3, 2).data().toString(), QStringLiteral("7.400.000,500"));
        });
        // The start and the declared area stay for the window's next report;
        // the tolerances are the user's settings.
        WithModal<ClosureDialog>([&] { form->FechamentoArea1->trigger(); }, [&](ClosureDialog& dialog) {
            QCOMPARE(dialog.edInicioN->text(), QStringLiteral("7.400.000,500"));
            QCOMPARE(dialog.edAreaDeclarada->text(), QStringLiteral("8.000,00"));
        });
        const closure::ReportOptions fresh;
        ClosureDialog other(form->Table(), fresh, form.get());
        {
            ClosureDialog& dialog = other;
            QCOMPARE(dialog.edToleranciaLinear->text(), QStringLiteral("0,1000"));
            QCOMPARE(dialog.edPrecisaoMinima->text(), QStringLiteral("3.000"));
            QVERIFY(dialog.lbResumo->text().contains(QStringLiteral("Resultado: fora da tolerância")));
        }
    }

    void aTableThatCannotBeComputedSaysSo() {
        QGuiApplication::clipboard()->setText(
            QStringLiteral("Ponto\tDistancia\tAzimute\r\nA\t10\t90\r\nB\tdez\t0\r\n"));
        form->Button1->click();
        WithModal<QMessageBox>([&] { form->FechamentoArea1->trigger(); }, [&](QMessageBox& box) {
            QCOMPARE(box.text(), QStringLiteral("Fechamento não calculado: linha 2, coluna Distancia: \"dez\" não é um número"));
        });
    }

    // Text, ODT, PDF and print carry the same figures in the same order, the
    // tables over several pages included.
    void everyFormCarriesTheSameFigures() {
#ifdef _WIN32
        QSKIP("unzip and pdftotext read the files on Linux");
#endif
        PasteLongTraverse(150);
        form->Button4->click();
        const closure::ReportOptions options{.startEast = 500000, .startNorth = 7400000, .declaredArea = 12345.6L,
                                             .linearTolerance = 0.5L, .precisionTolerance = 5000};
        ClosureDialog dialog(form->Table(), options, form.get());
        QVERIFY(dialog.ExportTo(Format::Text, PathOf(QStringLiteral("r.txt"))));
        QVERIFY(dialog.ExportTo(Format::Odt, PathOf(QStringLiteral("r.odt"))));
        QVERIFY(dialog.ExportTo(Format::Pdf, PathOf(QStringLiteral("r.pdf"))));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PathOf(QStringLiteral("impresso.pdf")));
        report_output::PaintPages(dialog.Report(), printer);
        QVERIFY(QFile::exists(PathOf(QStringLiteral("impresso.pdf"))));

        const QString text = FileText(PathOf(QStringLiteral("r.txt")));
        QCOMPARE(text, QString::fromStdString(report::PlainText(dialog.Report())));
        const QStringList figures = Figures(text);
        QVERIFY(figures.size() > 150 * 10);
        QVERIFY(figures.contains(QStringLiteral("12.345,60")));
        QCOMPARE(Figures(OdtText(PathOf(QStringLiteral("r.odt")))), figures);
        const QString pdf = PdfText(PathOf(QStringLiteral("r.pdf")));
        QVERIFY(pdf.contains(QStringLiteral("Relatório de Fechamento e Área")));
        QVERIFY(pdf.contains(QStringLiteral("Página 1 de ")));
        QVERIFY(!pdf.contains(QStringLiteral("Página 1 de 1")));
        QCOMPARE(Figures(pdf), figures);
        QCOMPARE(Figures(PdfText(PathOf(QStringLiteral("impresso.pdf")))), figures);
    }

    void theMemorialKeepsItsHeaderAndMatchesItsExports() {
#ifdef _WIN32
        QSKIP("unzip and pdftotext read the files on Linux");
#endif
        TypeWorkedTraverse();
        WithModal<MemorialDialog>([&] { form->MemorialDescritivo1->trigger(); }, [&](MemorialDialog& dialog) {
            dialog.edImovel->setText(QStringLiteral("Sítio Boa Vista"));
            dialog.edResponsavel->setText(QStringLiteral("Ana Lima"));
            dialog.edConselho->setText(QStringLiteral("CREA-SP 5061234567"));
            dialog.cbAjustado->setChecked(true);
            dialog.ShowPreview();
            QVERIFY(dialog.tbPrevia->toPlainText().contains(QStringLiteral("Imóvel: Sítio Boa Vista")));
            QVERIFY(dialog.tbPrevia->toPlainText().contains(QStringLiteral("Inicia-se a descrição deste perímetro")));
            dialog.btnCopiar->click();
            const QString text = QGuiApplication::clipboard()->text();
            QCOMPARE(text, QString::fromStdString(memorial::MemorialText(form->Table(), dialog.Options())));
            QVERIFY(text.contains(QStringLiteral("Ana Lima")));

            const report::Document memorial = dialog.Memorial();
            QVERIFY(report_output::Export(memorial, Format::Odt, PathOf(QStringLiteral("m.odt")), nullptr));
            QVERIFY(report_output::Export(memorial, Format::Pdf, PathOf(QStringLiteral("m.pdf")), nullptr));
            const QStringList figures = Figures(text);
            QVERIFY(figures.contains(QStringLiteral("0,8000")));
            QCOMPARE(Figures(OdtText(PathOf(QStringLiteral("m.odt")))), figures);
            QCOMPARE(Figures(PdfText(PathOf(QStringLiteral("m.pdf")))), figures);
        });
        WithModal<MemorialDialog>([&] { form->MemorialDescritivo1->trigger(); }, [&](MemorialDialog& dialog) {
            QCOMPARE(dialog.edImovel->text(), QStringLiteral("Sítio Boa Vista"));
            QCOMPARE(dialog.edConselho->text(), QStringLiteral("CREA-SP 5061234567"));
            QVERIFY(dialog.cbAjustado->isChecked());
        });
        // The closure report names the parcel and its signer too.
        const QString report = QString::fromStdString(report::PlainText(ClosureDialog(form->Table(), {}).Report()));
        QVERIFY2(report.contains(QStringLiteral("\nImóvel: Sítio Boa Vista\n")), qPrintable(report));
        QVERIFY2(report.endsWith(QStringLiteral("\nAna Lima\nCREA-SP 5061234567\n")), qPrintable(report));
    }

    void theVertexSheetIsCopiedAndSavedAsShown() {
        TypeWorkedTraverse();
        WithModal<VertexListDialog>([&] { form->ListaVertices1->trigger(); }, [&](VertexListDialog& dialog) {
            dialog.edSigmaE->setText(QStringLiteral("0,05"));
            dialog.edMetodo->setText(QStringLiteral("PG6"));
            const std::optional<memorial::VertexListOptions> options = dialog.Options();
            QVERIFY(options.has_value());
            QCOMPARE(options->sigmaEast, geometry::Extended(0.05L));
            const QString sheet = QString::fromStdString(memorial::VertexListText(form->Table(), *options));
            QCOMPARE(dialog.mmLista->toPlainText(), sheet);
            QVERIFY(sheet.contains(QStringLiteral("\t0,05\t")) && sheet.contains(QStringLiteral("\tPG6\t")));
            dialog.btnCopiar->click();
            QCOMPARE(QGuiApplication::clipboard()->text(), sheet);
            QVERIFY(dialog.SaveTo(PathOf(QStringLiteral("v.txt"))));
            QCOMPARE(FileText(PathOf(QStringLiteral("v.txt"))), sheet);

            dialog.edAltitude->setText(QStringLiteral("alto"));
            QVERIFY(!dialog.btnCopiar->isEnabled());
            QVERIFY(!dialog.btnSalvar->isEnabled());
        });
        WithModal<VertexListDialog>([&] { form->ListaVertices1->trigger(); }, [&](VertexListDialog& dialog) {
            QCOMPARE(dialog.edMetodo->text(), QStringLiteral("PG6"));
        });
    }

    // A report of thousands of pages is written whole, every page numbered,
    // off the window's thread while a dialog tells how far it is.
    void aVeryLongPdfIsWrittenWholeWhileItsProgressShows() {
#ifdef _WIN32
        QSKIP("pdftotext and pdfinfo read the files on Linux");
#endif
        const report::Document& memorial = LongMemorial();
        const int pages = report::PageLayout(memorial, report::StandardMetrics()).PageCount();
        QVERIFY(pages > 2900);
        const QString path = PathOf(QStringLiteral("memorial longo.pdf"));
        ProgressWatch watch;
        QVERIFY(report_output::ExportTelling(form.get(), memorial, Format::Pdf, path));
        QVERIFY(watch.boxes.isEmpty());
        const QRegularExpression pageLabel(QStringLiteral("^Gerando PDF… página \\d+ de %1$").arg(pages));
        QVERIFY2(!watch.labels.filter(pageLabel).isEmpty(), qPrintable(watch.labels.join(QLatin1Char('|'))));

        QCOMPARE(PdfPages(path), pages);
        const QString text = ToolOutput(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                                 .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        qsizetype at = 0;
        for (int page = 1; page <= pages; ++page) {
            at = text.indexOf(QStringLiteral("Página %1 de %2").arg(page).arg(pages), at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("page %1").arg(page)));
        }
        QVERIFY(text.contains(QStringLiteral("Inicia-se a descrição deste perímetro no vértice 85000,")));
        QVERIFY(text.contains(QStringLiteral("até o vértice 84999, de coordenadas")));
        QVERIFY(text.contains(QStringLiteral("até o vértice 85000, ponto inicial da descrição deste perímetro")));
    }

    // Cancelled, an export leaves the file as it was and says nothing.
    void aLongExportCanBeCancelled() {
        const QString path = PathOf(QStringLiteral("cancelado.pdf"));
        for (const Format format : {Format::Pdf, Format::Odt}) {
            ProgressWatch watch([](QProgressDialog& progress) {
                if (!progress.labelText().contains(QStringLiteral(" de "))) return;
                if (QPushButton* cancel = progress.findChild<QPushButton*>()) cancel->click();
            });
            QVERIFY(!report_output::ExportTelling(form.get(), LongMemorial(), format, path));
            QVERIFY(watch.boxes.isEmpty());
            QVERIFY(!watch.labels.filter(QStringLiteral(" de ")).isEmpty());
            QVERIFY(!QFile::exists(path));
        }
    }

    // A character the PDF's standard fonts lack is painted by Qt with a font
    // that has it, in the same layout.
    void aCharacterOutsideTheStandardFontsReachesThePdf() {
#ifdef _WIN32
        QSKIP("pdftotext reads the files on Linux");
#endif
        const report::Document document{.title = "Memorial Descritivo",
                                        .blocks = {report::Paragraph{"Marco de concreto ⌀ 100 mm no vértice V1"}}};
        QString error;
        QVERIFY2(report_output::Export(document, Format::Pdf, PathOf(QStringLiteral("⌀.pdf")), &error), qPrintable(error));
        const QString text = PdfText(PathOf(QStringLiteral("⌀.pdf")));
        QVERIFY2(text.contains(QStringLiteral("Marco de concreto ⌀ 100 mm no vértice V1")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Página 1 de 1")));
    }

    // A failed export says why in Portuguese, as the table's save does, and
    // leaves the file there whole.
    void aFailedExportSaysWhy() {
        TypeWorkedTraverse();
        ClosureDialog dialog(form->Table(), {}, form.get());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("pasta.odt")));
        QFile kept(PathOf(QStringLiteral("somente leitura.txt")));
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("antigo") == 6);
        kept.close();
        QVERIFY(kept.setPermissions(QFileDevice::ReadOwner));
        const struct {
            Format format;
            QString path, reason;
        } cases[] = {
            {Format::Pdf, PathOf(QStringLiteral("nao/existe/r.pdf")), QStringLiteral("a pasta não existe")},
            {Format::Odt, PathOf(QStringLiteral("pasta.odt")), QStringLiteral("é uma pasta")},
            {Format::Text, PathOf(QStringLiteral("somente leitura.txt")), QStringLiteral("o arquivo é somente leitura")},
        };
        for (const auto& c : cases) {
            WithModal<QMessageBox>([&] { QVERIFY(!dialog.ExportTo(c.format, c.path)); }, [&](QMessageBox& box) {
                QCOMPARE(box.text(), QStringLiteral("Não foi possível salvar %1: %2").arg(c.path, c.reason));
            });
        }
        QVERIFY(!QFile::exists(PathOf(QStringLiteral("nao/existe/r.pdf"))));
        QCOMPARE(FileText(PathOf(QStringLiteral("somente leitura.txt"))), QStringLiteral("antigo"));
    }
};

QUORVEL_WINDOW_TEST_MAIN(ReportOutputTest)
#include "report_output_test.moc"
