// Any text pasted into the table, then filled, recalculated and copied: no
// crash, and no error but the conversion error of a cell that is no number.
#include <cstdint>
#include <string_view>

#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    table::StringGrid grid = table::NewTraverseTable();
    table::PasteTableText(grid, std::string_view(reinterpret_cast<const char*>(data), size));
    table::FillAzimuthsFromBearings(grid);
    try {
        table::RecalculateTable(grid);
    } catch (const geometry::ConversionError&) {
    }
    table::CopyTableText(grid);
    return 0;
}
