#pragma once

#include <string>
#include <vector>

namespace table {

// The text cells of a grid, addressed as (column, row). RowCount rows and
// ColCount shown columns; every row stores at least eight cells, so a column
// past the shown ones (the traverse table's hidden column 7) lives and moves
// with its row. Rows and columns the grid grows into are empty. Reading
// outside the grid gives the empty text and writing outside it does nothing,
// so clearing "one past the end" is harmless.
class StringGrid {
public:
    static constexpr int kStoredColumns = 8;

    StringGrid(int rowCount, int colCount);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColCount() const { return colCount_; }
    void SetRowCount(int rowCount);
    void SetColCount(int colCount);  // grows the stored width when needed; never drops cells

    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);

    // Removes one row; the rows below move up with all their cells.
    void DeleteRow(int row);

private:
    int StoredColumns() const { return colCount_ > kStoredColumns ? colCount_ : kStoredColumns; }
    bool Holds(int col, int row) const {
        return row >= 0 && row < RowCount() && col >= 0 && col < StoredColumns();
    }

    std::vector<std::vector<std::string>> rows_;
    int colCount_;
};

// Empties rows from `firstRow` on and shortens the grid to firstRow + 1 rows.
// Always true.
bool ClearRowsFrom(StringGrid& grid, int firstRow);

// Empties every cell from the given column and row on, up to one past the
// last shown column (so the hidden column 7 is included while 7 are shown).
// When both are below 2 the grid is then left with 4 rows.
void ClearCellsFrom(StringGrid& grid, int firstCol, int firstRow);

// Removes data row `row`; does nothing for the header row, a row outside the
// grid, or when only one data row is left.
void RemoveTableRow(StringGrid& grid, int row);

}  // namespace table
