// quorvel-cli fechamento TABELA.txt [--inicio E N]: the closure report of a
// table file.
#include "cli/commands.h"

#include "closure/report.h"
#include "cli/command_line.h"
#include "geometry/number_text.h"
#include "table/table_file.h"

namespace cli {

int Fechamento(const std::vector<std::string>& given) {
    std::vector<std::string> arguments = given;
    StartPoint start;
    if (!TakeStartPoint(arguments, start) || arguments.size() != 1) return FailWithUsage();
    const std::string& path = arguments[0];
    const std::optional<std::string> bytes = FileBytes(path);
    if (!bytes) return Fail("não foi possível ler o arquivo " + path);
    try {
        const table::StringGrid grid = table::TableFromFileText(table::TableFileText(*bytes));
        const closure::Closure result = closure::ComputeClosure(grid, start.east, start.north);
        Print(closure::ReportText(result, {.startEast = start.east, .startNorth = start.north}));
    } catch (const geometry::ConversionError&) {
        return Fail("a tabela " + path + " tem uma distância que não é um número");
    }
    return kSuccess;
}

}  // namespace cli
