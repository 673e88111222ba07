// quorvel-cli vertices TABELA.txt [--inicio E N]: the vertex sheet of a table
// file, tab-separated, with the sheet's default sigmas and codes.
#include "cli/commands.h"

#include "memorial/vertex_list.h"
#include "cli/command_line.h"

namespace cli {

int Vertices(const std::vector<std::string>& given) {
    std::vector<std::string> arguments = given;
    StartPoint start;
    std::string refusal;
    if (!TakeStartPoint(arguments, start, refusal)) return FailStartPoint(refusal);
    if (arguments.size() != 1) return FailWithUsage();
    const memorial::VertexListOptions options{.ring = {.startEast = start.east, .startNorth = start.north}};
    return PrintFromTable(arguments[0],
                          [&options](const table::StringGrid& grid) { return memorial::VertexListText(grid, options); });
}

}  // namespace cli
