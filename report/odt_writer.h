#pragma once

#include "report/document.h"
#include "report/export.h"

// The report as an OpenDocument text (ODT) of our own making: the title,
// headings (in the document's outline), justified paragraphs, tables with
// their caption row repeated on every page and columns as wide as the page
// layout makes them, the signature, in Liberation Sans on A4 with 20 mm
// margins and a footer of the title and "Página i de n". content.xml is
// written and deflated piece by piece. No Qt.
namespace report {

// The document's ODT; Stopped when `progress` (given the rows written of all
// the tables' rows) says so, Failed only for a file past the ZIP format's
// 4 GB.
ExportResult OdtFile(const Document& document, const Progress& progress = {});

}  // namespace report
