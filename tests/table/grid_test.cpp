#include <gtest/gtest.h>

#include "table/string_grid.h"
#include "table/traverse.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using testing_support::AllCells;
using testing_support::AzimuthLeg;
using testing_support::Row;
using testing_support::RowCells;
using testing_support::TableOfLegs;

TEST(StringGrid, RowsAndColumnsGrownIntoAreEmpty) {
    StringGrid grid(3, 7);
    grid.SetCell(2, 2, "x");
    grid.SetCell(7, 2, "hidden");
    grid.SetRowCount(2);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Cell(2, 2), "");
    EXPECT_EQ(grid.Cell(7, 2), "");

    grid.SetCell(7, 1, "kept");
    grid.SetColCount(9);
    EXPECT_EQ(grid.Cell(7, 1), "kept");
    EXPECT_EQ(grid.Cell(8, 1), "");
}

TEST(StringGrid, OutsideTheGridReadsEmptyAndIgnoresWrites) {
    StringGrid grid(2, 7);
    grid.SetCell(0, 2, "below");
    grid.SetCell(8, 1, "right");
    grid.SetCell(-1, 0, "left");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 2), "");
    EXPECT_EQ(grid.Cell(8, 1), "");
    grid.SetColCount(9);
    EXPECT_EQ(grid.Cell(8, 1), "");
}

TEST(ClearRowsFrom, LeavesTheHeaderAndOneEmptyRow) {
    StringGrid grid = TableOfLegs(5);
    EXPECT_TRUE(ClearRowsFrom(grid, 1));
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(RowCells(grid, 0), RowCells(NewTraverseTable(), 0));
    EXPECT_EQ(RowCells(grid, 1), Row(8));

    // The next leg starts at the origin again.
    AddLeg(grid, AzimuthLeg("1", "90", "10"));
    EXPECT_EQ(grid.Cell(kEast, 1), "10.00000");
}

TEST(ClearRowsFrom, EmptiesColumnsBroughtByAWidePaste) {
    StringGrid grid = TableOfLegs(2);
    grid.SetColCount(30);
    grid.SetCell(25, 1, "far");
    ClearRowsFrom(grid, 1);
    EXPECT_EQ(grid.Cell(25, 1), "");
}

TEST(ClearCellsFrom, EmptiesEveryDataRowAndLeavesFourRows) {
    StringGrid grid = TableOfLegs(10);
    ClearCellsFrom(grid, 0, 1);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(RowCells(grid, 0), RowCells(NewTraverseTable(), 0));
    for (int row = 1; row < 4; ++row) EXPECT_EQ(RowCells(grid, row), Row(8)) << row;
}

TEST(ClearCellsFrom, FromALaterCellKeepsTheRowCount) {
    StringGrid grid = TableOfLegs(4);
    const Row second = RowCells(grid, 2);
    ClearCellsFrom(grid, 4, 3);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(RowCells(grid, 2), second);
    const Row third = RowCells(grid, 3);
    EXPECT_EQ(Row(third.begin() + 4, third.end()), Row(4));
    EXPECT_EQ(third[kPoint], "3");
}

TEST(RemoveTableRow, MovesTheLaterRowsUpUnchanged) {
    StringGrid grid = TableOfLegs(4);
    const auto before = AllCells(grid);
    RemoveTableRow(grid, 2);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(RowCells(grid, 1), before[1]);
    EXPECT_EQ(RowCells(grid, 2), before[3]);
    EXPECT_EQ(RowCells(grid, 3), before[4]);
    EXPECT_EQ(RowCells(grid, 4), before[5]);
}

TEST(RemoveTableRow, RefusesWhatItMustNotRemove) {
    StringGrid onlyEntryRow = NewTraverseTable();
    RemoveTableRow(onlyEntryRow, 1);
    EXPECT_EQ(onlyEntryRow.RowCount(), 2);

    StringGrid grid = TableOfLegs(2);
    const auto before = AllCells(grid);
    for (int row : {-1, 0, 4, 5}) RemoveTableRow(grid, row);
    EXPECT_EQ(AllCells(grid), before);

    RemoveTableRow(grid, 3);  // the entry row can go like any other
    EXPECT_EQ(grid.RowCount(), 3);
}

}  // namespace
}  // namespace table
