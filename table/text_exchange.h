#pragma once

#include <string>
#include <string_view>

#include "table/string_grid.h"

namespace table {

// The table as plain text: one line per row, header and entry row included;
// every shown cell followed by a TAB, every line ended by CR LF. Cells are
// written as they are.
std::string CopyTableText(const StringGrid& grid);

// Writes text into the grid from its top-left cell: line i into row i (the
// first line replaces the captions), field j into column j, growing rows and
// shown columns as needed and never shrinking them. Lines end at CR LF, CR or
// LF; fields end at each TAB, and the text after a line's last TAB is a field
// only when not empty. Cells beyond a line's fields, and rows below the last
// line, keep their texts. The text ends at its first NUL. Nothing is checked.
// All or nothing: running out of memory throws GridUnchanged.
void PasteTableText(StringGrid& grid, std::string_view text);

// What "Colar Tabela" and opening a table file do with a text: PasteTableText,
// leaving the grid with its empty entry row last (one is added after a last
// row that holds text, as a table a spreadsheet saved ends with a leg), then
// FillAzimuthsFromBearings. Running out of memory in the paste throws
// GridUnchanged, with the grid as it was.
void PasteTraverseText(StringGrid& grid, std::string_view text);

// Gives every data row with an empty azimuth and a bearing the azimuth of that
// bearing, so that a table typed with bearings only can be recalculated.
void FillAzimuthsFromBearings(StringGrid& grid);

}  // namespace table
