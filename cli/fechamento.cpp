// quorvel-cli fechamento TABELA.txt [--inicio E N] [--pdf SAIDA.pdf] [--odt
// SAIDA.odt]: the closure report of a table file, printed or written as files.
#include "cli/commands.h"

#include "closure/report.h"
#include "cli/command_line.h"
#include "cli/report_files.h"

namespace cli {

int Fechamento(const std::vector<std::string>& given) {
    std::vector<std::string> arguments = given;
    StartPoint start;
    ReportFiles files;
    if (!TakeReportFiles(arguments, files)) return FailWithUsage();
    std::string refusal;
    if (!TakeStartPoint(arguments, start, refusal)) return FailStartPoint(refusal);
    if (arguments.size() != 1) return FailWithUsage();
    return PrintFromTable(arguments[0], [&start, &files](const table::StringGrid& grid) {
        const closure::Closure result = closure::ComputeClosure(grid, start.east, start.north);
        return ReportOutput(closure::ClosureReport(result, {.startEast = start.east, .startNorth = start.north}), files);
    });
}

}  // namespace cli
