#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "report/document.h"

class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QTextDocument;
class QWidget;

// A report rendered for people: as a styled text document (the preview), as
// the PDF and ODT files of report/ (the same on the command line), on a
// printer's pages in the PDF's page layout, or as its plain text. Every form
// comes from the same report::Document. An export or print that takes more
// than half a second goes on off the window's thread, with a dialog that
// tells how far it is ("Gerando PDF… página 37 de 455") and can cancel it.
namespace report_output {

std::unique_ptr<QTextDocument> TextDocument(const report::Document& document);

// The export forms; each writes a new file or replaces the old one whole
// (files/file_save.h), and says in `error` (Portuguese) why it could not. A
// PDF of a text with characters that the standard fonts lack is painted by
// Qt with fonts that have them, in the same layout.
enum class Format { Text, Odt, Pdf };
bool Export(const report::Document& document, Format format, const QString& path, QString* error);

// Paints the report page by page on `device` (a PDF writer or a printer) in
// the PDF's page layout on the device's paper, with margins of 20 mm or the
// device's own where larger; false when the device refused a page.
bool PaintPages(const report::Document& document, QPagedPaintDevice& device);

// Writes `bytes` to a new file at `path`, or replaces the old one whole only
// once the new content is written; false, with the reason in `error`.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error);

// Export asking the user: a file dialog (which confirms replacing a file)
// offering `baseName` with the form's suffix, then a box when it fails.
void ExportAsking(QWidget* parent, const report::Document& document, Format format, const QString& baseName);

// Export to `path`, a box telling why when it fails; false when it failed or
// the user cancelled it.
bool ExportTelling(QWidget* parent, const report::Document& document, Format format, const QString& path);

// The print dialog, then the report on the printer chosen.
void PrintAsking(QWidget* parent, const report::Document& document);

// How long an export or print runs before its progress dialog shows (half a
// second); tests shorten it.
void SetProgressDelay(std::chrono::milliseconds delay);
// How often the progress dialog follows the work (a tenth of a second);
// tests quicken it, so that a short export shows how far it is in time.
void SetProgressInterval(std::chrono::milliseconds interval);

// A report window's buttons "Exportar Texto...", "Exportar ODT...",
// "Exportar PDF..." and "Imprimir...", in that order, each exporting or
// printing the report that `report` makes at the click (offered as
// `baseName` with the form's suffix).
struct ExportButtons {
    QPushButton* text;
    QPushButton* odt;
    QPushButton* pdf;
    QPushButton* print;
    std::array<QPushButton*, 4> All() const { return {text, odt, pdf, print}; }
};
ExportButtons MakeExportButtons(QWidget* parent, const std::function<report::Document()>& report,
                                const QString& baseName);

}  // namespace report_output
