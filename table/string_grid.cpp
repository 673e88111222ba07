#include "table/string_grid.h"

#include <algorithm>

namespace table {

namespace {
const std::string kEmpty;
}

StringGrid::StringGrid(int rowCount, int colCount) : colCount_(std::max(colCount, 0)) {
    SetRowCount(rowCount);
}

void StringGrid::SetRowCount(int rowCount) {
    const size_t oldCount = rows_.size();
    rows_.resize(static_cast<size_t>(std::max(rowCount, 0)));
    for (size_t row = oldCount; row < rows_.size(); ++row) rows_[row].resize(static_cast<size_t>(StoredColumns()));
}

void StringGrid::SetColCount(int colCount) {
    colCount_ = std::max(colCount, 0);
    const size_t width = static_cast<size_t>(StoredColumns());
    for (auto& row : rows_) {
        if (row.size() < width) row.resize(width);
    }
}

const std::string& StringGrid::Cell(int col, int row) const {
    return Holds(col, row) ? rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] : kEmpty;
}

void StringGrid::SetCell(int col, int row, std::string text) {
    if (Holds(col, row)) rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

void StringGrid::DeleteRow(int row) {
    if (row >= 0 && row < RowCount()) rows_.erase(rows_.begin() + row);
}

bool ClearRowsFrom(StringGrid& grid, int firstRow) {
    // Every stored column is emptied, also those a wide paste brought in.
    const int width = std::max(grid.ColCount(), StringGrid::kStoredColumns);
    for (int row = std::max(firstRow, 0); row < grid.RowCount(); ++row) {
        for (int col = 0; col < width; ++col) grid.SetCell(col, row, {});
    }
    grid.SetRowCount(firstRow + 1);
    return true;
}

void ClearCellsFrom(StringGrid& grid, int firstCol, int firstRow) {
    for (int col = std::max(firstCol, 0); col <= grid.ColCount(); ++col) {
        for (int row = std::max(firstRow, 0); row <= grid.RowCount(); ++row) grid.SetCell(col, row, {});
    }
    if (firstRow < 2 && firstCol < 2) grid.SetRowCount(4);
}

void RemoveTableRow(StringGrid& grid, int row) {
    if (row < 1 || row >= grid.RowCount() || grid.RowCount() == 2) return;
    grid.DeleteRow(row);
}

}  // namespace table
