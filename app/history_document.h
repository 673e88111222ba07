#pragma once

#include "text/rtf_reader.h"

class QTextDocument;

// Lays a read RTF document out in a QTextDocument: its paragraphs with their
// runs' fonts, sizes and weights, and its tables with the cells' widths and
// vertical centring. A row with fewer cells than the table's widest row has
// its last cell spread over the rest.
void BuildTextDocument(const rtf::Document& source, QTextDocument& target);
