// quorvel-cli memorial TABELA.txt [--inicio E N] [--ajustado] [--pdf SAIDA.pdf]
// [--odt SAIDA.odt]: the descriptive memorial of a table file, without header
// fields, from its start point, with the computed or the compass-adjusted
// coordinates, printed or written as files.
#include "cli/commands.h"

#include <algorithm>

#include "memorial/writer.h"
#include "cli/command_line.h"
#include "cli/report_files.h"

namespace cli {

namespace {

// Takes "--ajustado" out of `arguments`; whether it was there.
bool TakeAdjusted(std::vector<std::string>& arguments) {
    const auto option = std::find(arguments.begin(), arguments.end(), "--ajustado");
    if (option == arguments.end()) return false;
    arguments.erase(option);
    return true;
}

}  // namespace

int Memorial(const std::vector<std::string>& given) {
    std::vector<std::string> arguments = given;
    StartPoint start;
    const bool adjusted = TakeAdjusted(arguments);
    ReportFiles files;
    if (!TakeReportFiles(arguments, files)) return FailWithUsage();
    std::string refusal;
    if (!TakeStartPoint(arguments, start, refusal)) return FailStartPoint(refusal);
    if (arguments.size() != 1) return FailWithUsage();
    const memorial::MemorialOptions options{
        .ring = {.startEast = start.east, .startNorth = start.north, .adjusted = adjusted}};
    return PrintFromTable(arguments[0], [&options, &files](const table::StringGrid& grid) {
        return ReportOutput(memorial::MemorialDocument(grid, options), files);
    });
}

}  // namespace cli
