#include "table/string_grid.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace table {

namespace {
const std::string kEmpty;
}

const char* GridUnchanged::what() const noexcept { return "not enough memory; the grid is as it was"; }

StringGrid::StringGrid(int rowCount, int colCount) : colCount_(std::max(colCount, 0)) {
    SetRowCount(rowCount);
}

void StringGrid::SetRowCount(int rowCount) {
    const size_t count = static_cast<size_t>(std::max(rowCount, 0));
    const bool shrinking = count < rows_.size();
    rows_.resize(count);  // new rows store no cells
    // A grid cut down to a fraction of its rows gives their slots back.
    if (shrinking && rows_.capacity() > 2 * count + 64) {
        try {
            rows_.shrink_to_fit();
        } catch (...) {  // only a request: the grid stays as it is
        }
    }
}

void StringGrid::SetColCount(int colCount) { colCount_ = std::max(colCount, 0); }

const std::string& StringGrid::Empty() { return kEmpty; }

void StringGrid::SetCell(int col, int row, std::string text) {
    if (!Holds(col, row)) return;
    Cells& cells = rows_[static_cast<size_t>(row)];
    const size_t c = static_cast<size_t>(col);
    if (c < cells.size()) {
        cells[c] = std::move(text);
        if (c + 1 == cells.size() && cells[c].empty()) TrimRow(cells);
        return;
    }
    if (text.empty()) return;  // past the row's last text the cells are empty already
    if (cells.capacity() <= c) {
        // A row being filled gets room for the stored columns at once.
        cells.reserve(std::max({c + 1, static_cast<size_t>(kStoredColumns), 2 * cells.capacity()}));
    }
    cells.resize(c + 1);
    cells[c] = std::move(text);
}

std::span<const std::string> StringGrid::StoredCells(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows_[static_cast<size_t>(row)];
}

void StringGrid::ClearCells(int firstCol, int endCol, int firstRow, int endRow) {
    const size_t first = static_cast<size_t>(std::max(firstCol, 0));
    if (endCol <= firstCol) return;
    const size_t end = static_cast<size_t>(endCol);
    for (int row = std::max(firstRow, 0); row < std::min(endRow, RowCount()); ++row) {
        Cells& cells = rows_[static_cast<size_t>(row)];
        if (first >= cells.size()) continue;
        if (end >= cells.size()) {
            cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(first), cells.end());
            TrimRow(cells);
        } else {
            for (size_t c = first; c < end; ++c) cells[c] = std::string();
        }
    }
}

void StringGrid::Overwrite(int firstRow, std::span<RowText> rows) {
    const size_t oldCount = rows_.size();
    const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(firstRow) + static_cast<std::ptrdiff_t>(rows.size());
    const size_t newCount = std::max(oldCount, static_cast<size_t>(std::max<std::ptrdiff_t>(end, 0)));
    const auto target = [firstRow](size_t i) { return static_cast<std::ptrdiff_t>(firstRow) + static_cast<std::ptrdiff_t>(i); };

    // Everything that allocates comes first, while the grid is untouched: the
    // room for the new rows, and in each overwritten row the room for the
    // cells it keeps after the new ones.
    for (size_t i = 0; i < rows.size(); ++i) {
        RowText& line = rows[i];
        line.width = std::max(line.width, static_cast<int>(line.cells.size()));
        while (!line.cells.empty() && line.cells.back().empty()) line.cells.pop_back();
        const std::ptrdiff_t row = target(i);
        if (row < 0 || static_cast<size_t>(row) >= oldCount) continue;
        const size_t kept = rows_[static_cast<size_t>(row)].size();
        if (kept > static_cast<size_t>(line.width)) line.cells.reserve(kept);
    }
    // Doubled at least, so that adding rows one by one stays cheap.
    if (newCount > rows_.capacity()) rows_.reserve(std::max(newCount, 2 * rows_.capacity()));

    // Only moves from here on, into the room made above.
    rows_.resize(newCount);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::ptrdiff_t row = target(i);
        if (row < 0) continue;
        Cells& cells = rows[i].cells;
        Cells& old = rows_[static_cast<size_t>(row)];
        const size_t width = static_cast<size_t>(rows[i].width);
        if (old.size() > width) {
            cells.resize(width);
            for (size_t c = width; c < old.size(); ++c) cells.push_back(std::move(old[c]));
        }
        old = std::move(cells);
    }
}

void StringGrid::DeleteRow(int row) {
    if (row >= 0 && row < RowCount()) rows_.erase(rows_.begin() + row);
}

void StringGrid::ExchangeRows(int first, int count, std::vector<Cells>& rows) {
    const size_t begin = static_cast<size_t>(std::clamp(first, 0, RowCount()));
    const size_t replaced = static_cast<size_t>(std::clamp(count, 0, RowCount() - static_cast<int>(begin)));
    const size_t given = rows.size();

    // The room both sides need first, while nothing has moved. Both keep it,
    // so that the exchange back finds it.
    const size_t newCount = rows_.size() - replaced + given;
    if (newCount > rows_.capacity()) rows_.reserve(std::max(newCount, 2 * rows_.capacity()));
    if (replaced > rows.capacity()) rows.reserve(replaced);

    // Only moves from here on.
    for (Cells& cells : rows) TrimRow(cells);
    const auto at = [this, begin](size_t i) { return rows_.begin() + static_cast<std::ptrdiff_t>(begin + i); };
    const auto givenAt = [&rows](size_t i) { return rows.begin() + static_cast<std::ptrdiff_t>(i); };
    const size_t common = std::min(replaced, given);
    std::swap_ranges(at(0), at(common), rows.begin());
    if (given > replaced) {
        rows_.insert(at(common), std::make_move_iterator(givenAt(common)), std::make_move_iterator(rows.end()));
        rows.erase(givenAt(common), rows.end());
    } else {
        rows.insert(rows.end(), std::make_move_iterator(at(common)), std::make_move_iterator(at(replaced)));
        rows_.erase(at(common), at(replaced));
    }
}

void StringGrid::TrimRow(Cells& cells) noexcept {
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    if (cells.empty()) {
        Cells().swap(cells);  // an empty row holds no memory
    } else if (cells.capacity() > 2 * cells.size() + kStoredColumns) {
        try {
            cells.shrink_to_fit();
        } catch (...) {  // only a request: the row stays as it is
        }
    }
}

bool ClearRowsFrom(StringGrid& grid, int firstRow) {
    // Every stored column is emptied, also those a wide paste brought in; of
    // the rows from firstRow on only firstRow itself stays.
    grid.ClearCells(0, std::numeric_limits<int>::max(), firstRow, firstRow + 1);
    grid.SetRowCount(firstRow + 1);
    return true;
}

void ClearCellsFrom(StringGrid& grid, int firstCol, int firstRow) {
    // The row count first: growing it is the one step that can fail, and the
    // rows it adds or removes are empty or gone either way.
    if (firstRow < 2 && firstCol < 2) grid.SetRowCount(4);
    grid.ClearCells(firstCol, grid.ColCount() + 1, firstRow, grid.RowCount() + 1);
}

void RemoveTableRow(StringGrid& grid, int row) {
    if (row < 1 || row >= grid.RowCount() || grid.RowCount() == 2) return;
    grid.DeleteRow(row);
}

}  // namespace table
