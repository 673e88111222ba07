#pragma once

#include <string>
#include <string_view>

#include "table/string_grid.h"

namespace table {

// A table file holds the text "Copiar Tabela" copies (CopyTableText), in UTF-8.

// A table file's bytes as UTF-8 text: valid UTF-8 as it is, without a leading
// byte order mark; anything else is read as Windows code page 1252 (files
// other tools wrote).
std::string TableFileText(std::string_view bytes);

// The table in a file's text, read into an empty table as "Colar Tabela"
// reads pasted text (PasteTraverseText: the empty entry row last, azimuths
// from bearings), not recalculated. Running out of memory throws std::bad_alloc.
StringGrid TableFromFileText(std::string_view text);

}  // namespace table
