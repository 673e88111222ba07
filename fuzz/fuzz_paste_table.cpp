// Any text pasted into the table as "Colar Tabela" pastes it, then
// recalculated and copied: no crash, no error but the conversion error of a
// cell that is no number, and the empty entry row last. The same bytes opened
// as a table file: refused with a reason, or read and closed with no error but
// a bad cell named within the table.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "closure/closure.h"
#include "geometry/number_text.h"
#include "table/table_file.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    table::StringGrid grid = table::NewTraverseTable();
    table::PasteTraverseText(grid, bytes);
    if (table::EntryRow(grid) != grid.RowCount() - 1) std::abort();
    try {
        table::RecalculateTable(grid);
    } catch (const geometry::ConversionError&) {
    }
    table::CopyTableText(grid);

    std::string reason;
    const std::optional<std::string> text = table::TableFileText(bytes, &reason);
    if (!text) {
        if (reason.empty()) __builtin_trap();
        return 0;
    }
    const table::OpenedTable opened = table::OpenTableText(*text);
    try {
        closure::ComputeClosure(opened.grid);
    } catch (const closure::BadCell& cell) {
        if (cell.row < 1 || cell.row >= opened.grid.RowCount() || cell.text != opened.grid.Cell(cell.column, cell.row)) {
            __builtin_trap();
        }
    }
    return 0;
}
