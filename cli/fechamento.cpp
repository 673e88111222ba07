// quorvel-cli fechamento TABELA.txt [--inicio E N]: the closure report of a
// table file.
#include "cli/commands.h"

#include "closure/report.h"
#include "cli/command_line.h"

namespace cli {

int Fechamento(const std::vector<std::string>& given) {
    std::vector<std::string> arguments = given;
    StartPoint start;
    std::string refusal;
    if (!TakeStartPoint(arguments, start, refusal)) return FailStartPoint(refusal);
    if (arguments.size() != 1) return FailWithUsage();
    return PrintFromTable(arguments[0], [&start](const table::StringGrid& grid) {
        const closure::Closure result = closure::ComputeClosure(grid, start.east, start.north);
        return closure::ReportText(result, {.startEast = start.east, .startNorth = start.north});
    });
}

}  // namespace cli
