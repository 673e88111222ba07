#include "table/text_exchange.h"

#include "geometry/directions.h"
#include "geometry/sexagesimal.h"
#include "table/traverse.h"

namespace table {

std::string CopyTableText(const StringGrid& grid) {
    size_t length = 0;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) length += grid.Cell(col, row).size() + 1;
        length += 2;
    }
    std::string text;
    text.reserve(length);
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            text += grid.Cell(col, row);
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

namespace {

void PasteLine(StringGrid& grid, int row, std::string_view line) {
    if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
    int col = 0;
    while (!line.empty()) {
        const size_t tab = line.find('\t');
        if (col >= grid.ColCount()) grid.SetColCount(col + 1);
        grid.SetCell(col++, row, std::string(line.substr(0, tab)));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

void PasteTableText(StringGrid& grid, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    int row = 0;
    while (!text.empty()) {
        const size_t lineEnd = text.find_first_of("\r\n");
        PasteLine(grid, row++, text.substr(0, lineEnd));
        if (lineEnd == std::string_view::npos) break;
        const size_t breakLength = text.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1;
        text.remove_prefix(lineEnd + breakLength);
    }
}

void FillAzimuthsFromBearings(StringGrid& grid) {
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string& bearing = grid.Cell(kBearing, row);
        if (grid.Cell(kAzimuth, row).empty() && !bearing.empty()) {
            grid.SetCell(kAzimuth, row, geometry::DegreesToDms(4, geometry::BearingToAzimuth(bearing)));
        }
    }
}

}  // namespace table
