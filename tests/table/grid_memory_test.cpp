// What the table costs in memory, and what its operations leave when memory
// runs out (the test program's operator new counts and fails on request).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "table/string_grid.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/table/failing_allocator.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using ::test_memory::AllowAllocations;
using testing_support::AzimuthLeg;
using ::test_memory::BytesInUse;
using ::test_memory::FailingAllocation;
using ::test_memory::LimitBytesInUse;
using testing_support::Row;
using testing_support::TableOfLegs;

// One line of `columns` numbered fields, then `lines` short lines of two
// fields: a wide line that makes every row of the grid as wide.
std::string WideText(int columns, int lines) {
    std::string text;
    for (int col = 0; col < columns; ++col) text += std::to_string(col) + '\t';
    text += "\r\n";
    for (int line = 0; line < lines; ++line) text += std::to_string(line) + "\t1.5\r\n";
    return text;
}

struct WidePaste {
    const char* name;
    int columns;
    int lines;
};

void PrintTo(const WidePaste& paste, std::ostream* out) { *out << paste.name; }

class WidePasteMemory : public testing::TestWithParam<WidePaste> {};

// Every non-empty cell is a 32-byte string for a field of at least two bytes
// of text (a character and its TAB), and a row a 24-byte vector for a line of
// at least two (its line break); a grid that stores empty cells takes
// thousands of times its text.
TEST_P(WidePasteMemory, TakesASmallMultipleOfItsText) {
    const WidePaste& paste = GetParam();
    const std::string text = WideText(paste.columns, paste.lines);
    StringGrid grid = NewTraverseTable();
    const size_t before = BytesInUse();
    // Stops a grid that grows past all measure long before it takes gigabytes.
    LimitBytesInUse(before + 64 * text.size());
    EXPECT_NO_THROW(PasteTableText(grid, text));
    EXPECT_FALSE(AllowAllocations());

    EXPECT_LE(BytesInUse() - before, 12 * text.size()) << text.size() << " bytes of text";
    EXPECT_EQ(grid.RowCount(), paste.lines + 1);
    EXPECT_EQ(grid.ColCount(), paste.columns);
    EXPECT_EQ(grid.Cell(paste.columns - 1, 0), std::to_string(paste.columns - 1));
    EXPECT_EQ(grid.Cell(1, paste.lines), "1.5");
    EXPECT_EQ(grid.Cell(paste.columns - 1, paste.lines), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, WidePasteMemory, testing::Values(
    WidePaste{"TenThousandColumnsEightThousandLines", 10'000, 8'000},          // 128 KB of text
    WidePaste{"TenThousandColumnsNineteenThousandLines", 10'000, 19'000},      // 247 KB
    WidePaste{"ThreeThousandColumnsTwentyThousandLines", 3'000, 20'000}),      // 222 KB
    [](const testing::TestParamInfo<WidePaste>& info) { return std::string(info.param.name); });

TEST(GridMemory, EmptiedCellsGiveTheirMemoryBack) {
    StringGrid grid = NewTraverseTable();
    const size_t newTable = BytesInUse();
    LimitBytesInUse(newTable + (64 << 20));  // a grid that stores empty cells stops here
    PasteTableText(grid, WideText(10'000, 8'000));
    PasteTableText(grid, std::string(10'000, '\t'));  // empties the wide first line
    ClearRowsFrom(grid, 1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColCount(), 10'000);  // shown columns never shrink
    EXPECT_LE(BytesInUse(), newTable + 256);

    PasteTableText(grid, WideText(10'000, 8'000));
    ClearCellsFrom(grid, 0, 0);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(9'999, 0), "");
    EXPECT_LE(BytesInUse(), newTable + 256);
    EXPECT_FALSE(AllowAllocations());
}

// Every stored cell, the shape with them.
struct Contents {
    int rowCount;
    int colCount;
    std::vector<Row> cells;
    bool operator==(const Contents&) const = default;
};

Contents ContentsOf(const StringGrid& grid) {
    Contents contents{grid.RowCount(), grid.ColCount(), {}};
    const int width = std::max(grid.ColCount(), StringGrid::kStoredColumns);
    for (int row = 0; row < grid.RowCount(); ++row) {
        Row cells;
        for (int col = 0; col < width; ++col) cells.push_back(grid.Cell(col, row));
        contents.cells.push_back(cells);
    }
    return contents;
}

// Four legs, and a cell far to the right that a wide paste left in row 2.
StringGrid WideTable() {
    StringGrid grid = TableOfLegs(4);
    grid.SetColCount(12);
    grid.SetCell(11, 2, "far");
    return grid;
}

struct Operation {
    const char* name;
    std::function<void(StringGrid&)> run;
    bool partlyDoneMayFail;  // may run out of memory after changing the grid
    std::function<StringGrid()> table = WideTable;  // what it runs on
};

class RunningOutOfMemory : public testing::TestWithParam<Operation> {};

// Fails the first allocation of the operation, then the second, and so on,
// until it runs through. Whenever it says the grid is as it was, it is.
TEST_P(RunningOutOfMemory, LeavesTheGridAsItWas) {
    const Operation& operation = GetParam();
    StringGrid expected = operation.table();
    operation.run(expected);
    const Contents done = ContentsOf(expected);
    const Contents start = ContentsOf(operation.table());

    int failures = 0;
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 100'000) << "the operation never ran through";
        StringGrid grid = operation.table();
        bool unchanged = false;
        bool failed = false;
        try {
            FailingAllocation failing(n);
            operation.run(grid);
        } catch (const GridUnchanged&) {
            failed = unchanged = true;
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        if (!failed) {
            EXPECT_EQ(ContentsOf(grid), done) << "with allocation " << n << " failing, which it did not make";
            break;
        }
        ++failures;
        if (unchanged || !operation.partlyDoneMayFail) {
            EXPECT_TRUE(unchanged) << "allocation " << n << ": std::bad_alloc, not GridUnchanged";
            EXPECT_EQ(ContentsOf(grid), start) << "allocation " << n;
        }
    }
    EXPECT_GT(failures, 0);
}

// Nine fields to a line, and more lines than the table has rows.
std::string WiderAndLongerText() {
    std::string text = "P\tD\tA\tR\tE\tN\tC\tX\tY\r\n";
    for (int i = 1; i <= 8; ++i) text += std::to_string(i) + "\t10\t\t45.0000SE\t\t\t\tx\ty" + std::to_string(i) + "\r\n";
    return text;
}

// The wide table without its entry row, ending with a leg.
StringGrid WideTableEndingInALeg() {
    StringGrid grid = WideTable();
    RemoveTableRow(grid, grid.RowCount() - 1);
    return grid;
}

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

INSTANTIATE_TEST_SUITE_P(Operations, RunningOutOfMemory, testing::Values(
    Operation{"PasteGrowingRowsAndColumns", [text = WiderAndLongerText()](StringGrid& grid) { PasteTableText(grid, text); }, false},
    // Shorter lines than the rows they go to: the cells after them stay.
    Operation{"PasteOverLongerRows", [](StringGrid& grid) { PasteTableText(grid, "a\tb\r\n\r\nc\t\t\t\r\nd"); }, false},
    Operation{"PasteOfTheTablesOwnCopy", [copy = CopyTableText(WideTable())](StringGrid& grid) { PasteTableText(grid, copy); }, false},
    Operation{"AddLeg", [](StringGrid& grid) { AddLeg(grid, AzimuthLeg("5", "123.4567", "1234.5", "Rua da Praia")); }, false},
    Operation{"AddLegAfterALastLeg", [](StringGrid& grid) { AddLeg(grid, AzimuthLeg("5", "123.4567", "1234.5")); }, false,
              WideTableEndingInALeg},
    // The traverse paste adds the entry row in the same step as the lines;
    // its azimuths are given, so that no filling follows.
    Operation{"TraversePasteEndingInALeg", [](StringGrid& grid) {
        PasteTraverseText(grid, "P\tD\tA\r\n1\t10\t45\t\t\t\t\tx\r\n2\t10\t90\r\n3\t1\t0\r\n4\t1\t0\r\n5\t1\t0\r\n6\t1\t0");
    }, false},
    Operation{"TraversePasteShorterThanATableEndingInALeg", [](StringGrid& grid) {
        PasteTraverseText(grid, "P\tD\tA\r\n1\t10\t45");
    }, false, WideTableEndingInALeg},
    Operation{"AlterLeg", [](StringGrid& grid) {
        std::string copy;
        AlterLeg(grid, AzimuthLeg("2", "300", "55.5"), 2, [&copy](const std::string& text) { copy = text; });
    }, true}),
    [](const testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace table
