#pragma once

#include <memory>
#include <string>

#include "report/document.h"
#include "report/export.h"
#include "report/page_layout.h"

// The report as a PDF of our own making: the pages of the page layout drawn
// with the standard Helvetica (not embedded; its widths are given, Liberation
// Sans's, so every viewer sets the text where the layout put it), the
// characters outside Windows code page 1252 in fonts of their own encoding,
// and every character mapped to Unicode so that the text can be searched and
// extracted. Content streams are compressed. No Qt.
namespace report {

// The document's pages in a PDF, A4; Failed, with the reason, for a document
// with a character the standard typeface does not have; Stopped when
// `progress` (given each page written of the count) says so.
ExportResult PdfFile(const Document& document, const Progress& progress = {});

// A PDF made page by page.
class PdfWriter {
public:
    explicit PdfWriter(const std::string& title);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Adds a page `width` by `height` points showing `page`; its texts must
    // hold only characters the standard typeface has.
    void AddPage(const Page& page, double width, double height);

    // The file; the writer is spent.
    std::string Finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
