#include <gtest/gtest.h>

#include <ostream>

#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using testing_support::AllCells;
using testing_support::Row;
using testing_support::RowCells;
using testing_support::TableOf;
using testing_support::TableOfLegs;

constexpr const char* kHeaderLine = "Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n";

TEST(CopyTableText, OfANewTable) {
    EXPECT_EQ(CopyTableText(NewTraverseTable()), std::string(kHeaderLine) + "\t\t\t\t\t\t\t\r\n");
}

TEST(CopyTableText, OfOneLeg) {
    EXPECT_EQ(CopyTableText(TableOf({{"1", "45", "100", "Rua A"}})),
              std::string(kHeaderLine) +
                  "1\t100.000\t45.0000\t45.0000NE\t70.71068\t70.71068\tRua A\t\r\n"
                  "\t\t\t\t\t\t\t\r\n");
}

TEST(TextExchange, CopyThenPasteLeavesTheTableAsItWas) {
    StringGrid grid = TableOfLegs(6);
    const auto before = AllCells(grid);
    PasteTableText(grid, CopyTableText(grid));
    EXPECT_EQ(AllCells(grid), before);
    EXPECT_EQ(grid.ColCount(), 7);
}

TEST(PasteTableText, OverwritesOnlyTheRowsOfItsLines) {
    StringGrid grid = TableOfLegs(5);
    const auto before = AllCells(grid);
    PasteTableText(grid, CopyTableText(TableOf({{"1", "45", "100", "Rua A"}})));
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(RowCells(grid, 1), (Row{"1", "100.000", "45.0000", "45.0000NE", "70.71068", "70.71068", "Rua A",
                                      before[1][kDeflection]}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"", "", "", "", "", "", "", before[2][kDeflection]}));
    for (int row = 3; row < 7; ++row) EXPECT_EQ(RowCells(grid, row), before[row]) << row;
}

TEST(PasteTableText, BearingsOnlyAreCompletedByTheFillAndARecalculation) {
    StringGrid grid = NewTraverseTable();
    PasteTableText(grid, std::string(kHeaderLine) + "1\t35.5\t\t12.3000SE\r\n2\t10\t\t0.0000NE\r\n");
    FillAzimuthsFromBearings(grid);
    EXPECT_EQ(grid.Cell(kAzimuth, 1), "167.3000");
    EXPECT_EQ(grid.Cell(kEast, 1), "");
    EXPECT_EQ(grid.RowCount(), 3);
    RecalculateTable(grid);
    EXPECT_EQ(RowCells(grid, 1),
              (Row{"1", "35.500", "167.3000", "12.3000SE", "7.684", "-34.659", "", "167.3000D"}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"2", "10.000", "0.0000", "0.0000NE", "7.684", "-24.659", "", "167.3000E"}));
}

TEST(FillAzimuthsFromBearings, LeavesAzimuthsThatHoldTextAndTheHeader) {
    StringGrid grid = NewTraverseTable();
    PasteTableText(grid, "x\tx\t\tx\r\n1\t1\t10.0000\t45.0000SE\r\n2\t1\t\t\r\n3\t1\t\t45.0000nw\r\n");
    FillAzimuthsFromBearings(grid);
    EXPECT_EQ(grid.Cell(kAzimuth, 0), "");
    EXPECT_EQ(grid.Cell(kAzimuth, 1), "10.0000");
    EXPECT_EQ(grid.Cell(kAzimuth, 2), "");
    EXPECT_EQ(grid.Cell(kAzimuth, 3), "315.0000");
}

TEST(PasteTableText, WithoutAHeaderLineTheFirstLineIsTheHeader) {
    StringGrid grid = NewTraverseTable();
    PasteTableText(grid, "1\t10\t\t45.0000NE\r\n2\t10\t\t45.0000NE\r\n");
    FillAzimuthsFromBearings(grid);
    EXPECT_EQ(RowCells(grid, 0), (Row{"1", "10", "", "45.0000NE", "Coord. Este", "Coord. Norte", "Confrontante", ""}));
    EXPECT_EQ(grid.Cell(kAzimuth, 1), "45.0000");
}

TEST(PasteTableText, AnEighthFieldShowsTheDeflectionColumn) {
    StringGrid grid = TableOfLegs(1);
    PasteTableText(grid, "a\tb\tc\td\te\tf\tg\r\n1\t2\t3\t4\t5\t6\t7\t8\t\r\n");
    EXPECT_EQ(grid.ColCount(), 8);
    EXPECT_EQ(grid.Cell(7, 1), "8");
    EXPECT_EQ(grid.Cell(7, 0), "");
    EXPECT_EQ(CopyTableText(grid),
              "a\tb\tc\td\te\tf\tg\t\t\r\n1\t2\t3\t4\t5\t6\t7\t8\t\r\n\t\t\t\t\t\t\t\t\r\n");
}

TEST(PasteTableText, MoreFieldsMakeMoreColumnsThatNeverShrink) {
    StringGrid grid = NewTraverseTable();
    PasteTableText(grid, "0\t1\t2\t3\t4\t5\t6\t7\t8\t9");
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(grid.Cell(9, 0), "9");
    PasteTableText(grid, "x");
    EXPECT_EQ(grid.ColCount(), 10);
    EXPECT_EQ(RowCells(grid, 0), (Row{"x", "1", "2", "3", "4", "5", "6", "7"}));
}

struct SplitCase {
    std::string text;
    std::vector<Row> rows;  // columns 0 to 2 of each row afterwards
};

class PasteTableTextSplits : public testing::TestWithParam<SplitCase> {};

TEST_P(PasteTableTextSplits, LinesAndFields) {
    StringGrid grid(3, 7);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) grid.SetCell(col, row, "old");
    }
    PasteTableText(grid, GetParam().text);
    ASSERT_EQ(grid.RowCount(), static_cast<int>(GetParam().rows.size()));
    for (int row = 0; row < grid.RowCount(); ++row) {
        EXPECT_EQ((Row{grid.Cell(0, row), grid.Cell(1, row), grid.Cell(2, row)}), GetParam().rows[row]) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PasteTableTextSplits, testing::Values(
    SplitCase{"", {{"old", "old", "old"}, {"old", "old", "old"}, {"old", "old", "old"}}},
    SplitCase{"a\tb\r\nc\nd\re", {{"a", "b", "old"}, {"c", "old", "old"}, {"d", "old", "old"}, {"e", "", ""}}},
    // A break at the very end makes no further line; an empty line keeps its row.
    SplitCase{"a\r\n\r\nb\r\n", {{"a", "old", "old"}, {"old", "old", "old"}, {"b", "old", "old"}}},
    // A line of TABs empties as many cells as it has TABs.
    SplitCase{"\t\r\n\t\t\t\r\n", {{"", "old", "old"}, {"", "", ""}, {"old", "old", "old"}}},
    // Fields keep their blanks; nothing is converted.
    SplitCase{" 1 \t2,5\t\tx", {{" 1 ", "2,5", ""}, {"old", "old", "old"}, {"old", "old", "old"}}},
    // The text ends at its first NUL.
    SplitCase{std::string("a\tb\0c\r\nd", 8), {{"a", "b", "old"}, {"old", "old", "old"}, {"old", "old", "old"}}},
    SplitCase{"1\r\n2\r\n3\r\n4\r\n5", {{"1", "old", "old"}, {"2", "old", "old"}, {"3", "old", "old"}, {"4", "", ""}, {"5", "", ""}}}));

TEST(PasteTableText, ASevenTabLineEmptiesTheShownCellsOnly) {
    StringGrid grid = TableOfLegs(2);
    const std::string deflection = grid.Cell(kDeflection, 1);
    PasteTableText(grid, std::string(kHeaderLine) + "\t\t\t\t\t\t\t\r\n");
    EXPECT_EQ(RowCells(grid, 1), (Row{"", "", "", "", "", "", "", deflection}));
}

// "Colar Tabela" leaves the empty entry row last, whatever the text ends with
// and however long the table was.
struct TraversePaste {
    const char* name;
    int legsBefore;  // the table pasted into: this many legs and its entry row
    bool entryRowDeleted;
    std::string text;
    int rowCount;  // afterwards, the entry row included
};

void PrintTo(const TraversePaste& paste, std::ostream* out) { *out << paste.name; }

class PasteTraverseTextEnds : public testing::TestWithParam<TraversePaste> {};

TEST_P(PasteTraverseTextEnds, WithTheEmptyEntryRow) {
    const TraversePaste& paste = GetParam();
    StringGrid grid = TableOfLegs(paste.legsBefore);
    if (paste.entryRowDeleted) RemoveTableRow(grid, grid.RowCount() - 1);
    PasteTraverseText(grid, paste.text);
    ASSERT_EQ(grid.RowCount(), paste.rowCount);
    EXPECT_TRUE(grid.StoredCells(grid.RowCount() - 1).empty());
    EXPECT_FALSE(grid.StoredCells(grid.RowCount() - 2).empty());
    EXPECT_EQ(EntryRow(grid), grid.RowCount() - 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, PasteTraverseTextEnds, testing::Values(
    TraversePaste{"EndingInALeg", 0, false, std::string(kHeaderLine) + "1\t10\t0\r\n2\t10\t90", 4},
    TraversePaste{"EndingInALegAndABreak", 0, false, std::string(kHeaderLine) + "1\t10\t0\r\n2\t10\t90\r\n", 4},
    TraversePaste{"EndingInTheEntryRow", 0, false, std::string(kHeaderLine) + "1\t10\t0\r\n\t\t\t\t\t\t\t\r\n", 3},
    // A line of TABs over a leg's row leaves its hidden deflection: no entry row.
    TraversePaste{"EmptyLineOverALeg", 2, true, std::string(kHeaderLine) + "1\t10\t0\r\n\t\t\t\t\t\t\t\r\n", 4},
    TraversePaste{"ShorterThanATableEndingInALeg", 3, true, std::string(kHeaderLine) + "1\t10\t0\r\n", 5},
    TraversePaste{"ShorterThanATableWithItsEntryRow", 3, false, std::string(kHeaderLine) + "1\t10\t0\r\n", 5},
    TraversePaste{"OnlyTheHeader", 0, false, kHeaderLine, 2}),
    [](const testing::TestParamInfo<TraversePaste>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace table
