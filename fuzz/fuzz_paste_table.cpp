// Any text pasted into the table as "Colar Tabela" pastes it, then
// recalculated and copied: no crash, no error but the conversion error of a
// cell that is no number, and the empty entry row last.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    table::StringGrid grid = table::NewTraverseTable();
    table::PasteTraverseText(grid, std::string_view(reinterpret_cast<const char*>(data), size));
    if (table::EntryRow(grid) != grid.RowCount() - 1) std::abort();
    try {
        table::RecalculateTable(grid);
    } catch (const geometry::ConversionError&) {
    }
    table::CopyTableText(grid);
    return 0;
}
