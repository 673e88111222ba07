#include "app/report_output.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFileDialog>
#include <QFont>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <string_view>

#include "files/file_save.h"

namespace report_output {

namespace {

constexpr qreal kBodyPoints = 10;
constexpr qreal kTableFontPoints = 9;
constexpr qreal kTitlePoints = 15;
constexpr qreal kHeadingPoints = 11.5;
constexpr qreal kFooterPoints = 8;
constexpr qreal kMarginMillimetres = 20;
constexpr qreal kFooterMillimetres = 10;  // room kept under each page's text
constexpr qreal kMillimetresPerInch = 25.4;
constexpr qreal kSignatureSpacePoints = 48;
const char* const kFontFamily = "Liberation Sans";

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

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
    format.setHeaderRowCount(1);  // repeated at the top of every page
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

// A table in pieces of about a page: Qt paints one long table on pages in
// time that grows faster than its rows (2,000 rows took 7 s, now 1 s, with
// the borders not collapsed, which halves it again).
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

bool Failed(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The file's bytes; made in memory first because the ODT writer closes the
// device it writes, which a QSaveFile must not be.
std::optional<QByteArray> Content(const report::Document& document, Format format) {
    if (format == Format::Text) {
        const std::string text = report::PlainText(document);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Odt) {
        const std::unique_ptr<QTextDocument> textDocument = TextDocument(document);
        QTextDocumentWriter writer(&buffer, QByteArrayLiteral("odf"));
        if (!writer.write(textDocument.get())) return std::nullopt;
    } else {
        QPdfWriter writer(&buffer);
        writer.setTitle(Text(document.title));
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                              QPageLayout::Millimeter);
        PaintPages(document, writer);
    }
    return bytes;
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

// The wait cursor while it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

qreal Pixels(qreal millimetres, int dpi) { return millimetres / kMillimetresPerInch * dpi; }

}  // namespace

std::unique_ptr<QTextDocument> TextDocument(const report::Document& document) {
    auto textDocument = std::make_unique<QTextDocument>();
    textDocument->setDefaultFont(QFont(QString::fromLatin1(kFontFamily), static_cast<int>(kBodyPoints)));
    textDocument->setMetaInformation(QTextDocument::DocumentTitle, Text(document.title));
    QTextCursor cursor(textDocument.get());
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
    return textDocument;
}

void PaintPages(const report::Document& document, QPagedPaintDevice& device) {
    const int dpi = device.logicalDpiY();
    const QRectF paper = device.pageLayout().paintRectPixels(dpi);
    const qreal footer = Pixels(kFooterMillimetres, dpi);
    const QSizeF body(paper.width(), paper.height() - footer);

    const std::unique_ptr<QTextDocument> textDocument = TextDocument(document);
    textDocument->documentLayout()->setPaintDevice(&device);
    textDocument->setPageSize(body);
    textDocument->setDocumentMargin(0);
    const int pages = textDocument->pageCount();

    QPainter painter(&device);
    QFont footerFont(QString::fromLatin1(kFontFamily));
    footerFont.setPointSizeF(kFooterPoints);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        painter.save();
        const QRectF visible(0, page * body.height(), body.width(), body.height());
        painter.translate(0, -visible.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        textDocument->documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        const QRectF footerArea(0, body.height(), body.width(), footer);
        const qreal ruleY = footerArea.top() + footer / 4;
        painter.drawLine(QLineF(footerArea.left(), ruleY, footerArea.right(), ruleY));
        painter.drawText(footerArea, Qt::AlignLeft | Qt::AlignBottom, Text(document.title));
        painter.drawText(footerArea, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
    }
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
    const std::optional<QByteArray> content = Content(document, format);
    if (!content) return Failed(error, QStringLiteral("Não foi possível montar o relatório para %1.").arg(path));
    return WriteWhole(path, *content, error);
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
    QString error;
    bool written = false;
    {
        const WaitCursor wait;  // a report of thousands of legs takes seconds to lay out
        written = Export(document, format, path, &error);
    }
    if (written) return true;
    QMessageBox::warning(parent, Text(document.title), error);
    return false;
}

void PrintAsking(QWidget* parent, const report::Document& document) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(Text(document.title));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir relatório"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);  // every page is printed
    if (dialog.exec() != QDialog::Accepted) return;
    const WaitCursor wait;
    PaintPages(document, printer);
}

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
