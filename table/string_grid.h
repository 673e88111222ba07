#pragma once

#include <new>
#include <span>
#include <string>
#include <vector>

namespace table {

// Thrown instead of std::bad_alloc by a table operation that ran out of
// memory before changing anything, so the grid is as it was: the paste, adding
// a leg and altering one before its recalculation. The grid's own methods
// throw std::bad_alloc, since an operation made of several of them may have
// changed the grid before one fails.
class GridUnchanged : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// The text cells of a grid, addressed as (column, row). RowCount rows and
// ColCount shown columns; every row has at least eight cells, so a column
// past the shown ones (the traverse table's hidden column 7) lives and moves
// with its row. Rows and columns the grid grows into are empty. Reading
// outside the grid gives the empty text and writing outside it does nothing,
// so clearing "one past the end" is harmless.
//
// A row stores its cells only up to its last non-empty one, so empty rows
// and the empty cells past a row's text take no memory, however many columns
// are shown.
class StringGrid {
public:
    static constexpr int kStoredColumns = 8;

    using Cells = std::vector<std::string>;

    // What an overwrite puts into one row: its first `width` cells become
    // `cells` followed by empty ones; the cells after them keep their texts.
    struct RowText {
        Cells cells;
        int width = 0;
    };

    StringGrid(int rowCount, int colCount);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColCount() const { return colCount_; }
    void SetRowCount(int rowCount);  // all or nothing when growing; never fails when shrinking
    void SetColCount(int colCount);  // never drops cells, never fails

    const std::string& Cell(int col, int row) const {
        if (!Holds(col, row)) return Empty();
        const Cells& cells = rows_[static_cast<size_t>(row)];
        return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : Empty();
    }
    void SetCell(int col, int row, std::string text);  // an empty text never fails

    // The cells row `row` stores: up to its last non-empty one, which may lie
    // past the shown columns; none outside the grid.
    std::span<const std::string> StoredCells(int row) const;

    // Empties columns [firstCol, endCol) of rows [firstRow, endRow). Never fails.
    void ClearCells(int firstCol, int endCol, int firstRow, int endRow);

    // Writes rows[i] into row firstRow + i (rows above row 0 are ignored),
    // growing RowCount to hold them all, and takes their cells. ColCount is
    // left as it is: the caller shows the columns it writes. All or nothing:
    // when memory runs out the grid is as it was.
    void Overwrite(int firstRow, std::span<RowText> rows);

    // Removes one row; the rows below move up with all their cells.
    void DeleteRow(int row);

    // Puts `rows` in place of rows [first, first + count) (as far as the grid
    // has them), however many they are, and hands the rows it replaced back
    // in `rows`; the empty cells after a given row's last text are dropped,
    // as the grid stores rows. ColCount is left as it is. All or nothing:
    // when memory runs out (std::bad_alloc) the grid and `rows` are as they
    // were. Exchanging back what an exchange handed out takes no memory.
    void ExchangeRows(int first, int count, std::vector<Cells>& rows);

private:
    int StoredColumns() const { return colCount_ > kStoredColumns ? colCount_ : kStoredColumns; }
    bool Holds(int col, int row) const {
        return row >= 0 && row < RowCount() && col >= 0 && col < StoredColumns();
    }
    static const std::string& Empty();
    static void TrimRow(Cells& cells) noexcept;

    std::vector<Cells> rows_;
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
