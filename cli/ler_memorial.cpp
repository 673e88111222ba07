// quorvel-cli ler-memorial MEMORIAL.txt: the legs of a descriptive memorial
// as the traverse table's copy text, the declared area beside the computed
// one, then every stretch that could not be read and every reading to
// verify, in the order of the text. Exit 0 when everything that looks like a
// leg was read and nothing asks to be verified, 1 otherwise.
#include "cli/commands.h"

#include "cli/command_line.h"
#include "geometry/brazilian.h"
#include "memorial/check.h"
#include "memorial/memorial_file.h"
#include "memorial/reader.h"
#include "memorial/table_entry.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

namespace cli {

namespace {

constexpr int kSomethingToSee = 1;

std::string AreaLines(const memorial::Check& check) {
    if (!check.area) return {};
    return "Área declarada: " + geometry::FormatBrazilian(check.area->declared, 2) + " m²\n" +
           "Área calculada: " + geometry::FormatBrazilian(check.area->computed, 2) + " m²\n";
}

// The memorial's text from its file: text in any of its encodings, RTF,
// ODT or PDF, as the window reads them. The file's bytes go once decoded.
std::optional<std::string> MemorialText(const std::string& path, std::string* error) {
    std::string reason;
    const std::optional<std::string> bytes = FileBytes(path, memorial::kLargestMemorialFile, &reason);
    if (!bytes) {
        *error = "não foi possível ler o arquivo " + path + ": " + reason;
        return std::nullopt;
    }
    return memorial::MemorialFileText(*bytes, path, error);
}

}  // namespace

int LerMemorial(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) return FailWithUsage();
    const std::string& path = arguments[0];
    std::string error;
    const std::optional<std::string> text = MemorialText(path, &error);
    if (!text) return Fail(error);
    const memorial::Memorial memorial = memorial::ReadMemorial(*text);
    const memorial::Check check = memorial::CheckMemorial(*text, memorial);
    const std::vector<memorial::Finding> findings = memorial::Findings(memorial, check);
    {
        table::StringGrid grid = table::NewTraverseTable();
        memorial::AppendLegs(grid, memorial.legs);
        Print(table::CopyTableText(grid));
    }
    std::string lines = AreaLines(check);
    for (const memorial::Finding& finding : findings) lines += memorial::FindingLine(*text, finding) + "\n";
    Print(lines);
    return findings.empty() ? kSuccess : kSomethingToSee;
}

}  // namespace cli
