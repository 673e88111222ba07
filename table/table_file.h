#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "table/string_grid.h"

namespace table {

// A table file holds the text "Copiar Tabela" copies (CopyTableText), in UTF-8.

// A table file's bytes as UTF-8 text, decoded as every plain-text file is
// (text_encoding::ReadPlainText): UTF-8 with or without a byte order mark,
// UTF-16 with a mark or told by its zero bytes, otherwise code page 1252.
// None for bytes that are no text (a zero byte, control characters), with
// the Portuguese reason in `reason` ("tem bytes nulos"): such a file is
// refused whole rather than read up to its first zero.
std::optional<std::string> TableFileText(std::string_view bytes, std::string* reason);

// The table in a file's text, read into an empty table as "Colar Tabela"
// reads pasted text (PasteTraverseText: the empty entry row last, azimuths
// from bearings), not recalculated. Running out of memory throws std::bad_alloc.
StringGrid TableFromFileText(std::string_view text);

// A table file opened by the user: its table, and whether its first line was
// a leg rather than the captions.
struct OpenedTable {
    StringGrid grid;
    bool captionsAdded = false;
};

// TableFromFileText, except for a file whose first line is a leg by its
// numbers (a distance, and an azimuth or a bearing, as the table writes
// them): a spreadsheet's or a hand-typed file without the caption line. The
// captions of a new table are then put above that line, which stays the
// first leg instead of becoming the captions.
OpenedTable OpenTableText(std::string_view text);

// What the user is told when the captions were added.
inline constexpr std::string_view kCaptionsAddedNote =
    "o arquivo não tem a linha de títulos: a primeira linha foi lida como o primeiro lado";

}  // namespace table
