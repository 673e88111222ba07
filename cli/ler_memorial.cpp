// quorvel-cli ler-memorial MEMORIAL.txt: the legs of a descriptive memorial
// as the traverse table's copy text, the declared area beside the computed
// one, and every stretch that could not be read. Exit 0 when everything that
// looks like a leg was read, 1 when some stretch was not.
#include "cli/commands.h"

#include "closure/closure.h"
#include "cli/command_line.h"
#include "geometry/brazilian.h"
#include "memorial/memorial_file.h"
#include "memorial/reader.h"
#include "memorial/table_entry.h"
#include "table/table_file.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

namespace cli {

namespace {

constexpr int kSomeStretchUnread = 1;

std::string AreaLines(const memorial::Memorial& memorial, const table::StringGrid& grid) {
    if (!memorial.area) return {};
    const closure::Closure computed = closure::ComputeClosure(grid, 0, 0, closure::Detail::Summary);
    return "Área declarada: " + geometry::FormatBrazilian(memorial.area->value, 2) + " m²\n" +
           "Área calculada: " + geometry::FormatBrazilian(computed.area, 2) + " m²\n";
}

std::string UnreadLines(const memorial::Memorial& memorial, std::string_view text) {
    std::string lines;
    for (const memorial::Unread& unread : memorial.unread) {
        lines += "Não lido: " + unread.reason + ": " + memorial::SpanText(text, unread.span) + "\n";
    }
    return lines;
}

}  // namespace

int LerMemorial(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) return FailWithUsage();
    const std::string& path = arguments[0];
    const std::optional<std::string> bytes = FileBytes(path);
    if (!bytes) return Fail("não foi possível ler o arquivo " + path);
    // Text in any of its encodings, RTF, ODT or PDF, as the window reads them.
    std::string error;
    const std::optional<std::string> file = memorial::MemorialFileText(*bytes, path, &error);
    if (!file) return Fail(error);
    const std::string& text = *file;
    const memorial::Memorial memorial = memorial::ReadMemorial(text);
    table::StringGrid grid = table::NewTraverseTable();
    memorial::AppendLegs(grid, memorial.legs);
    Print(table::CopyTableText(grid) + AreaLines(memorial, grid) + UnreadLines(memorial, text));
    return memorial.unread.empty() ? kSuccess : kSomeStretchUnread;
}

}  // namespace cli
