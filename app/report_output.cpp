#include "app/report_output.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "files/file_save.h"
#include "geometry/brazilian.h"
#include "report/odt_writer.h"
#include "report/page_layout.h"
#include "report/pdf_writer.h"

namespace report_output {

namespace {

constexpr qreal kBodyPoints = 10;
constexpr qreal kTableFontPoints = 9;
constexpr qreal kTitlePoints = 15;
constexpr qreal kHeadingPoints = 11.5;
constexpr qreal kSignatureSpacePoints = 48;
constexpr double kPointsPerInch = 72;
const char* const kFontFamily = "Liberation Sans";

std::atomic<long long> progressDelayMs{500};
std::atomic<long long> progressIntervalMs{100};

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// ---- The preview: a QTextDocument of the report.

QTextCharFormat CharFormat(qreal points, bool bold = false) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(kFontFamily)});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

void AddBlock(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
              Qt::Alignment alignment = Qt::AlignLeft, qreal spaceBefore = 0) {
    QTextBlockFormat block;
    block.setAlignment(alignment);
    block.setTopMargin(spaceBefore);
    if (cursor.document()->isEmpty() && cursor.position() == 0) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(format);
    } else {
        cursor.insertBlock(block, format);
    }
    cursor.insertText(text, format);
}

// One piece of a report table: its caption row and rows [first, last).
void AddTablePiece(QTextCursor& cursor, const report::Table& table, size_t first, size_t last) {
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorder(0.5);
    format.setBorderBrush(QColor(0x80, 0x80, 0x80));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setCellSpacing(0);
    format.setCellPadding(2.5);
    format.setHeaderRowCount(1);
    format.setTopMargin(first == 0 ? 4 : 0);
    format.setBorderCollapse(false);
    const int columns = static_cast<int>(table.columns.size());
    QTextTable* textTable = cursor.insertTable(static_cast<int>(last - first) + 1, columns, format);
    const auto fill = [&](int row, int col, const std::string& text, bool bold) {
        QTextCursor cell = textTable->cellAt(row, col).firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(table.columns[col].align == report::Align::Right ? Qt::AlignRight : Qt::AlignLeft);
        cell.setBlockFormat(block);
        cell.insertText(Text(text), CharFormat(kTableFontPoints, bold));
        if (bold) {
            QTextTableCellFormat header = textTable->cellAt(row, col).format().toTableCellFormat();
            header.setBackground(QColor(0xE8, 0xE8, 0xE8));
            textTable->cellAt(row, col).setFormat(header);
        }
    };
    for (int col = 0; col < columns; ++col) fill(0, col, table.columns[col].caption, true);
    for (size_t row = first; row < last; ++row) {
        const std::vector<std::string>& cells = table.rows[row];
        for (int col = 0; col < columns && col < static_cast<int>(cells.size()); ++col) {
            fill(static_cast<int>(row - first) + 1, col, cells[col], false);
        }
    }
    cursor = textTable->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

// A table in pieces of about a page, which Qt lays out in time that grows
// with the rows; one long table grows faster.
void AddTable(QTextCursor& cursor, const report::Table& table) {
    constexpr size_t kRowsPerPiece = 40;
    size_t first = 0;
    do {
        const size_t last = std::min(first + kRowsPerPiece, table.rows.size());
        AddTablePiece(cursor, table, first, last);
        first = last;
    } while (first < table.rows.size());
}

void AddSignature(QTextCursor& cursor, const report::Signature& signature) {
    AddBlock(cursor, QStringLiteral("______________________________________"), CharFormat(kBodyPoints),
             Qt::AlignHCenter, kSignatureSpacePoints);
    for (const std::string& line : signature.lines) {
        AddBlock(cursor, Text(line), CharFormat(kBodyPoints), Qt::AlignHCenter);
    }
}

// ---- Pages painted by Qt: the page layout of report/ drawn with QPainter.

// The widths of the font Qt draws with, for text the standard widths lack.
class PainterMetrics final : public report::TextMetrics {
public:
    PainterMetrics() {
        for (const report::Face face : {report::Face::Regular, report::Face::Bold}) {
            QFont font(QString::fromLatin1(kFontFamily));
            font.setPixelSize(kEm);
            font.setBold(face == report::Face::Bold);
            font.setKerning(false);
            font.setHintingPreference(QFont::PreferNoHinting);
            metrics_[Index(face)] = std::make_unique<QFontMetricsF>(font);
        }
    }
    double Advance(report::Face face, char32_t c) const override {
        const unsigned long long key = (static_cast<unsigned long long>(Index(face)) << 32) | c;
        if (const auto found = advances_.find(key); found != advances_.end()) return found->second;
        const double advance = metrics_[Index(face)]->horizontalAdvance(QString::fromUcs4(&c, 1)) / kEm;
        advances_.emplace(key, advance);
        return advance;
    }
    report::VerticalMetrics Vertical(report::Face face) const override {
        const QFontMetricsF& m = *metrics_[Index(face)];
        return {m.ascent() / kEm, m.descent() / kEm, m.leading() / kEm};
    }

private:
    static constexpr int kEm = 1000;  // pixels: the advances are read in thousandths of the size
    static int Index(report::Face face) { return face == report::Face::Bold ? 1 : 0; }
    std::unique_ptr<QFontMetricsF> metrics_[2];
    mutable std::unordered_map<unsigned long long, double> advances_;
};

// The device's paper as a page layout: its size, margins of 20 mm or the
// device's least where larger. The device then paints from the paper's
// corner.
report::PageGeometry DeviceGeometry(QPagedPaintDevice& device) {
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        printer->setFullPage(true);
    } else {
        device.setPageMargins(QMarginsF(), QPageLayout::Point);
    }
    QPageLayout layout = device.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QRectF paper = layout.fullRectPoints();
    const QMarginsF least = layout.minimumMargins();
    report::PageGeometry geometry;
    geometry.width = paper.width();
    geometry.height = paper.height();
    geometry.left = std::max(geometry.left, least.left());
    geometry.top = std::max(geometry.top, least.top());
    geometry.right = std::max(geometry.right, least.right());
    geometry.bottom = std::max(geometry.bottom, least.bottom());
    return geometry;
}

QColor Grey(double level) { return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level)); }

void PaintPage(QPainter& painter, const report::Page& page, double scale) {
    for (const report::Fill& fill : page.fills) {
        painter.fillRect(QRectF(fill.x * scale, fill.y * scale, fill.width * scale, fill.height * scale), Grey(fill.grey));
    }
    for (const report::Rule& rule : page.rules) {
        QPen pen(Grey(rule.grey));
        pen.setWidthF(rule.width * scale);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(rule.x1 * scale, rule.y1 * scale, rule.x2 * scale, rule.y2 * scale));
    }
    painter.setPen(Qt::black);
    for (const report::TextRun& run : page.texts) {
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPointSizeF(run.size);
        font.setBold(run.face == report::Face::Bold);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setWordSpacing(run.wordSpacing * scale);
        painter.setFont(font);
        painter.drawText(QPointF(run.x * scale, run.baseline * scale), Text(run.text));
    }
}

// The report on the device's pages; false, with the reason, when the device
// refused them, and when `progress` stopped it (without a reason).
bool PaintOn(const report::Document& document, QPagedPaintDevice& device, const report::Progress& progress,
             QString* reason) {
    std::unique_ptr<report::TextMetrics> painterMetrics;
    const report::TextMetrics* metrics = &report::StandardMetrics();
    if (report::FirstLackingCharacter(document)) {
        painterMetrics = std::make_unique<PainterMetrics>();
        metrics = painterMetrics.get();
    }
    const report::PageGeometry geometry = DeviceGeometry(device);
    report::PageLayout layout(document, *metrics, geometry);
    const long long pages = layout.PageCount();
    if (progress && !progress(0, pages)) return false;
    QPainter painter;
    if (!painter.begin(&device)) {
        *reason = QStringLiteral("o dispositivo não aceitou a página");
        return false;
    }
    const double scale = device.logicalDpiX() / kPointsPerInch;
    bool refused = false;
    const bool whole = layout.LayOut([&](const report::Page& page) {
        if (page.number > 1 && !device.newPage()) {
            refused = true;
            return false;
        }
        PaintPage(painter, page, scale);
        return !progress || progress(page.number, pages);
    });
    const bool ended = painter.end();
    if (refused || (whole && !ended)) {
        *reason = refused ? QStringLiteral("o dispositivo recusou a página seguinte")
                          : QStringLiteral("o dispositivo não terminou as páginas");
        return false;
    }
    return whole;
}

// ---- The exports, on whichever thread runs them.

// How far an export or print is, shared with the window's thread.
struct Job {
    std::atomic<long long> done{0}, total{-1};  // total -1: not known yet
    std::atomic<bool> cancelled{false}, saving{false};

    report::Progress Progress() {
        return [this](long long d, long long t) {
            done = d;
            total = t;
            return !cancelled;
        };
    }
};

enum class Ending { Done, Cancelled, Failed };

struct Outcome {
    Ending ending = Ending::Failed;
    QString reason;  // a whole sentence
};

// The PDF painted by Qt, for characters the standard fonts lack.
report::ExportResult QtPdf(const report::Document& document, const report::Progress& progress) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    bool whole = false;
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(Text(document.title));
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        whole = PaintOn(document, writer, progress, &reason);
    }
    if (!whole) return {reason.isEmpty() ? report::Outcome::Stopped : report::Outcome::Failed, {}, reason.toStdString()};
    if (!bytes.startsWith("%PDF-")) return {report::Outcome::Failed, {}, "o PDF saiu vazio"};
    return {report::Outcome::Written, bytes.toStdString(), {}};
}

Outcome ExportNow(const report::Document& document, Format format, const QString& path, Job& job) {
    try {
        report::ExportResult result;
        switch (format) {
            case Format::Text: result = {report::Outcome::Written, report::PlainText(document), {}}; break;
            case Format::Odt: result = report::OdtFile(document, job.Progress()); break;
            case Format::Pdf:
                result = report::FirstLackingCharacter(document) ? QtPdf(document, job.Progress())
                                                                 : report::PdfFile(document, job.Progress());
                break;
        }
        if (result.outcome == report::Outcome::Stopped) return {Ending::Cancelled, {}};
        if (result.outcome == report::Outcome::Failed) {
            return {Ending::Failed,
                    QStringLiteral("Não foi possível exportar %1: %2").arg(path, QString::fromStdString(result.reason))};
        }
        if (job.cancelled) return {Ending::Cancelled, {}};
        job.saving = true;
        files::SaveFileContent(path.toStdString(), result.bytes);
        return {Ending::Done, {}};
    } catch (const files::FileSaveError& error) {
        return {Ending::Failed, QString::fromStdString(error.what())};
    } catch (const std::bad_alloc&) {
        return {Ending::Failed, QStringLiteral("Não foi possível exportar %1: memória insuficiente").arg(path)};
    }
}

// ---- Off the window's thread.

// The wait cursor while it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs `work` on a thread of its own and returns when it has ended. The
// window waits for it (frozen, with the wait cursor) up to the progress
// delay; past that a modal dialog shows `label` of the job every tenth of a
// second and can cancel it, and the windows paint meanwhile. An exception
// that escapes `work` is thrown again here, on the window's thread.
void RunOffThread(QWidget* parent, const QString& title, Job& job, const std::function<QString()>& label,
                  const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    std::exception_ptr escaped;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            escaped = std::current_exception();  // for the window's error reporter, on its thread
        }
        const std::lock_guard<std::mutex> lock(mutex);
        over = true;
        ended.notify_all();
    });
    {
        const WaitCursor wait;
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, std::chrono::milliseconds(progressDelayMs.load()), [&] { return over; });
    }
    const auto isOver = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return over;
    };
    if (!isOver()) {
        QProgressDialog dialog(label(), QStringLiteral("Cancelar"), 0, 0, parent);
        dialog.setObjectName(QStringLiteral("ProgressoRelatorio"));
        dialog.setWindowTitle(title);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setMinimumWidth(360);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (isOver()) {
                dialog.accept();
                return;
            }
            const long long total = job.total;
            if (!job.cancelled) dialog.setLabelText(label());
            if (total > 0 && !job.saving) {
                // The dialog's range is an int: large counts in thousandths.
                const double fraction = static_cast<double>(job.done) / static_cast<double>(total);
                dialog.setRange(0, 1000);
                dialog.setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
            } else {
                dialog.setRange(0, 0);
            }
        });
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            job.cancelled = true;
            dialog.setLabelText(QStringLiteral("Cancelando…"));
            dialog.setCancelButton(nullptr);
            dialog.show();  // cancelling hides it; it stays until the work stops
        });
        poll.start(static_cast<int>(progressIntervalMs.load()));
        while (!isOver()) {
            dialog.exec();
            if (!isOver()) job.cancelled = true;  // closed some other way
        }
    }
    worker.join();
    if (escaped) std::rethrow_exception(escaped);
}

// A count of rows with thousands dots ("37.000"); pages go without, as their footers.
QString Count(long long value) {
    return QString::fromStdString(geometry::FormatBrazilian(static_cast<geometry::Extended>(value), 0));
}
QString PageNumber(long long value) { return QString::fromStdString(std::to_string(value)); }

// "Gerando PDF… página 37 de 455", as far as the job is.
QString ExportLabel(Format format, const QString& path, const Job& job) {
    if (job.saving) return QStringLiteral("Salvando %1…").arg(QFileInfo(path).fileName());
    const long long total = job.total;
    switch (format) {
        case Format::Text: return QStringLiteral("Gerando texto…");
        case Format::Odt:
            return total < 0 ? QStringLiteral("Gerando ODT…")
                             : QStringLiteral("Gerando ODT… linha %1 de %2").arg(Count(job.done), Count(total));
        case Format::Pdf:
            return total < 0 ? QStringLiteral("Gerando PDF… contando as páginas")
                             : QStringLiteral("Gerando PDF… página %1 de %2").arg(PageNumber(job.done), PageNumber(total));
    }
    return {};
}

QString FileFilter(Format format) {
    switch (format) {
    case Format::Text: return QStringLiteral("Texto (*.txt)");
    case Format::Odt: return QStringLiteral("Documento ODF (*.odt)");
    case Format::Pdf: return QStringLiteral("PDF (*.pdf)");
    }
    return {};
}

QString Suffix(Format format) {
    switch (format) {
    case Format::Text: return QStringLiteral("txt");
    case Format::Odt: return QStringLiteral("odt");
    case Format::Pdf: return QStringLiteral("pdf");
    }
    return {};
}

bool Failed(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

std::unique_ptr<QTextDocument> TextDocument(const report::Document& document) {
    auto textDocument = std::make_unique<QTextDocument>();
    textDocument->setDefaultFont(QFont(QString::fromLatin1(kFontFamily), static_cast<int>(kBodyPoints)));
    textDocument->setMetaInformation(QTextDocument::DocumentTitle, Text(document.title));
    QTextCursor cursor(textDocument.get());
    // One edit: without it each insertion lays the document out again, which
    // made the build grow with the square of the report.
    cursor.beginEditBlock();
    if (!document.title.empty()) AddBlock(cursor, Text(document.title), CharFormat(kTitlePoints, true), Qt::AlignHCenter);
    for (const report::Block& block : document.blocks) {
        if (const auto* heading = std::get_if<report::Heading>(&block)) {
            AddBlock(cursor, Text(heading->text), CharFormat(kHeadingPoints, true), Qt::AlignLeft, 12);
        } else if (const auto* paragraph = std::get_if<report::Paragraph>(&block)) {
            AddBlock(cursor, Text(paragraph->text), CharFormat(kBodyPoints), Qt::AlignJustify, 2);
        } else if (const auto* table = std::get_if<report::Table>(&block)) {
            AddTable(cursor, *table);
        } else {
            AddSignature(cursor, std::get<report::Signature>(block));
        }
    }
    cursor.endEditBlock();
    textDocument->setUndoRedoEnabled(false);
    textDocument->setUndoRedoEnabled(true);  // the build is no step to undo
    return textDocument;
}

bool PaintPages(const report::Document& document, QPagedPaintDevice& device) {
    QString reason;
    return PaintOn(document, device, {}, &reason);
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    try {
        files::SaveFileContent(path.toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const files::FileSaveError& failure) {
        return Failed(error, QString::fromStdString(failure.what()));
    }
    return true;
}

bool Export(const report::Document& document, Format format, const QString& path, QString* error) {
    Job job;
    const Outcome outcome = ExportNow(document, format, path, job);
    return outcome.ending == Ending::Done || Failed(error, outcome.reason);
}

void ExportAsking(QWidget* parent, const report::Document& document, Format format, const QString& baseName) {
    QFileDialog dialog(parent, QStringLiteral("Exportar relatório"), baseName + QLatin1Char('.') + Suffix(format),
                       FileFilter(format));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Suffix(format));  // a name typed without one still gets it, asked about before a replace
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ExportTelling(parent, document, format, dialog.selectedFiles().constFirst());
}

bool ExportTelling(QWidget* parent, const report::Document& document, Format format, const QString& path) {
    Job job;
    Outcome outcome;
    RunOffThread(
        parent, QStringLiteral("Exportar relatório"), job, [&] { return ExportLabel(format, path, job); },
        [&] { outcome = ExportNow(document, format, path, job); });
    if (outcome.ending == Ending::Failed) QMessageBox::warning(parent, Text(document.title), outcome.reason);
    return outcome.ending == Ending::Done;
}

void PrintAsking(QWidget* parent, const report::Document& document) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(Text(document.title));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir relatório"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);  // every page is printed
    if (dialog.exec() != QDialog::Accepted) return;
    Job job;
    QString reason;
    RunOffThread(
        parent, QStringLiteral("Imprimir relatório"), job,
        [&] {
            const long long total = job.total;
            return total < 0 ? QStringLiteral("Imprimindo…")
                             : QStringLiteral("Imprimindo… página %1 de %2").arg(PageNumber(job.done), PageNumber(total));
        },
        [&] {
            try {
                PaintOn(document, printer, job.Progress(), &reason);
            } catch (const std::bad_alloc&) {
                reason = QStringLiteral("memória insuficiente");
            }
        });
    if (!reason.isEmpty()) {
        QMessageBox::warning(parent, Text(document.title), QStringLiteral("Não foi possível imprimir: %1").arg(reason));
    }
}

void SetProgressDelay(std::chrono::milliseconds delay) { progressDelayMs = delay.count(); }
void SetProgressInterval(std::chrono::milliseconds interval) { progressIntervalMs = interval.count(); }

ExportButtons MakeExportButtons(QWidget* parent, const std::function<report::Document()>& report,
                                const QString& baseName) {
    const ExportButtons buttons{new QPushButton(QStringLiteral("Exportar Texto..."), parent),
                                new QPushButton(QStringLiteral("Exportar ODT..."), parent),
                                new QPushButton(QStringLiteral("Exportar PDF..."), parent),
                                new QPushButton(QStringLiteral("Imprimir..."), parent)};
    const std::pair<QPushButton*, Format> exports[] = {
        {buttons.text, Format::Text}, {buttons.odt, Format::Odt}, {buttons.pdf, Format::Pdf}};
    for (const auto& [button, format] : exports) {
        QObject::connect(button, &QPushButton::clicked, parent,
                         [=] { ExportAsking(parent, report(), format, baseName); });
    }
    QObject::connect(buttons.print, &QPushButton::clicked, parent, [=] { PrintAsking(parent, report()); });
    return buttons;
}

}  // namespace report_output
