#include <gtest/gtest.h>

#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using testing_support::AllCells;
using testing_support::AzimuthLeg;
using testing_support::Row;
using testing_support::RowCells;
using testing_support::TableOf;
using testing_support::TableOfLegs;

TEST(RecalculateTable, RenumbersAndKeepsTheNeighbours) {
    StringGrid grid = TableOf({{"M1", "0", "10", "Rua A"}, {"M2", "90", "10", "Rua B"}, {"M3", "180", "10", "Rua C"}});
    RecalculateTable(grid);
    EXPECT_EQ(RowCells(grid, 1), (Row{"1", "10.000", "0.0000", "0.0000NE", "0.000", "10.000", "Rua A", "0.0000D"}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"2", "10.000", "90.0000", "90.0000NE", "10.000", "10.000", "Rua B", "90.0000D"}));
    EXPECT_EQ(RowCells(grid, 3), (Row{"3", "10.000", "180.0000", "0.0000SE", "10.000", "0.000", "Rua C", "90.0000D"}));
    EXPECT_EQ(RowCells(grid, 4), Row(8));
}

TEST(RecalculateTable, ChainsFromTheThreeDecimalTexts) {
    StringGrid grid = TableOf({{"1", "45", "100"}, {"2", "45", "100"}});
    EXPECT_EQ(grid.Cell(kEast, 2), "141.42136");
    RecalculateTable(grid);
    EXPECT_EQ(grid.Cell(kEast, 1), "70.711");
    EXPECT_EQ(grid.Cell(kNorth, 1), "70.711");
    // 70.711 + 70.7106781 = 141.4216781, not 141.4213562 rounded.
    EXPECT_EQ(grid.Cell(kEast, 2), "141.422");
}

TEST(RecalculateTable, IsStable) {
    StringGrid grid = TableOfLegs(12);
    RecalculateTable(grid);
    const auto once = AllCells(grid);
    RecalculateTable(grid);
    EXPECT_EQ(AllCells(grid), once);
}

TEST(RecalculateTable, LeavesATableOfOnlyTheEntryRowAsItIs) {
    StringGrid grid = NewTraverseTable();
    RecalculateTable(grid);
    EXPECT_EQ(AllCells(grid), AllCells(NewTraverseTable()));
}

TEST(RecalculateTable, CompletesAPastedTableFromTheOrigin) {
    StringGrid grid = NewTraverseTable();
    PasteTableText(grid, "Ponto\tDistancia\tAzimute\r\nA\t10\t90\r\nB\t10\t180\r\n");
    RecalculateTable(grid);
    EXPECT_EQ(RowCells(grid, 1), (Row{"1", "10.000", "90.0000", "90.0000NE", "10.000", "0.000", "", "90.0000D"}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"2", "10.000", "180.0000", "0.0000SE", "10.000", "-10.000", "", "90.0000D"}));
}

TEST(RecalculateTable, SkipsARowWithoutDistance) {
    StringGrid grid = TableOf({{"1", "90", "10"}, {"2", "0", "10"}, {"3", "180", "10"}});
    grid.SetCell(kDistance, 2, "");
    RecalculateTable(grid);
    EXPECT_EQ(grid.Cell(kPoint, 2), "2");  // untouched, still its old name
    EXPECT_EQ(grid.Cell(kNorth, 2), "10.00000");
    // Row 3 chains from row 2's cells as they were, and its deflection from row 2's azimuth.
    EXPECT_EQ(RowCells(grid, 3), (Row{"3", "10.000", "180.0000", "0.0000SE", "10.000", "0.000", "", "180.0000D"}));
}

TEST(RecalculateTable, StopsAtTheFirstRowItCannotRead) {
    StringGrid grid = TableOf({{"P1", "90", "10"}, {"P2", "0", "10"}, {"P3", "180", "10"}, {"P4", "270", "10"}});
    grid.SetCell(kDistance, 2, "");
    grid.SetCell(kEast, 2, "");
    grid.SetCell(kNorth, 2, "");
    const auto before = AllCells(grid);
    EXPECT_THROW(RecalculateTable(grid), geometry::ConversionError);
    EXPECT_EQ(RowCells(grid, 1)[kPoint], "1");
    EXPECT_EQ(RowCells(grid, 1)[kEast], "10.000");
    for (int row = 2; row < grid.RowCount(); ++row) EXPECT_EQ(RowCells(grid, row), before[row]) << row;
}

TEST(RecalculateTable, StopsAtADistanceThatIsNoNumber) {
    StringGrid grid = TableOfLegs(3);
    grid.SetCell(kDistance, 2, "dez");
    try {
        RecalculateTable(grid);
        FAIL() << "no error";
    } catch (const geometry::ConversionError& error) {
        EXPECT_STREQ(error.what(), "'dez' is not a valid floating point value");
    }
}

struct CopySpy {
    std::vector<std::string> copies;
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& text) { copies.push_back(text); };
    }
};

TEST(AlterLeg, RecomputesTheLegsFromItOn) {
    StringGrid grid = TableOf({{"1", "0", "10"}, {"2", "0", "10"}, {"3", "0", "10"}});
    const Row first = RowCells(grid, 1);
    CopySpy spy;
    AlterLeg(grid, AzimuthLeg("ignored", "90", "20", "ignored"), 2, spy.Sink());

    EXPECT_EQ(RowCells(grid, 1)[kEast], "0.000");
    EXPECT_EQ(RowCells(grid, 1)[kNorth], "10.000");
    EXPECT_EQ(RowCells(grid, 1)[kDeflection], first[kDeflection]);
    EXPECT_EQ(RowCells(grid, 2), (Row{"2", "20.000", "90.0000", "90.0000NE", "20.000", "10.000", "", "90.0000D"}));
    EXPECT_EQ(RowCells(grid, 3), (Row{"3", "10.000", "0.0000", "0.0000NE", "20.000", "20.000", "", "90.0000E"}));

    // The copy holds the altered leg with the coordinates from before.
    ASSERT_EQ(spy.copies.size(), 1u);
    EXPECT_NE(spy.copies[0].find("\r\n2\t20.000\t90.0000\t90.0000NE\t0.00000\t20.00000\t\t\r\n"), std::string::npos)
        << spy.copies[0];
}

TEST(AlterLeg, BearingModeWritesTheQuadrantsAzimuth) {
    StringGrid grid = TableOfLegs(2);
    EntryPanel panel;
    panel.angleMode = AngleMode::Bearing;
    panel.angle = "10";
    panel.quadrant = geometry::Quadrant::SouthWest;
    panel.distance = "5";
    CopySpy spy;
    AlterLeg(grid, panel, 1, spy.Sink());
    ASSERT_EQ(spy.copies.size(), 1u);
    EXPECT_NE(spy.copies[0].find("\r\n1\t5.000\t190.0000\t10.0000SO\t"), std::string::npos);
    EXPECT_EQ(grid.Cell(kAzimuth, 1), "190.0000");
}

TEST(AlterLeg, DeflectionModeTurnsThePreviousRowsAzimuth) {
    StringGrid grid = TableOf({{"1", "45", "10"}, {"2", "0", "10"}});
    EntryPanel panel;
    panel.angleMode = AngleMode::Deflection;
    panel.previousAzimuth = "300";  // not used: the chain comes from the table
    panel.angle = "30";
    panel.side = geometry::Side::Right;
    panel.distance = "10";
    CopySpy spy;
    AlterLeg(grid, panel, 2, spy.Sink());
    EXPECT_EQ(grid.Cell(kAzimuth, 2), "75.0000");
    EXPECT_EQ(grid.Cell(kDeflection, 2), "30.0000D");

    panel.angle = "60";
    panel.side = geometry::Side::Left;
    AlterLeg(grid, panel, 1, spy.Sink());
    EXPECT_EQ(grid.Cell(kAzimuth, 1), "300.0000");  // from north, brought into 0..360
}

TEST(AlterLeg, DoesNothingWithoutAnAngleOrARow) {
    StringGrid grid = TableOfLegs(3);
    const auto before = AllCells(grid);
    CopySpy spy;
    AlterLeg(grid, AzimuthLeg("", "", "20"), 2, spy.Sink());
    AlterLeg(grid, AzimuthLeg("", "90", "20"), -1, spy.Sink());
    AlterLeg(grid, AzimuthLeg("", "90", "20"), 0, spy.Sink());
    AlterLeg(grid, AzimuthLeg("", "90", "20"), grid.RowCount(), spy.Sink());
    EXPECT_EQ(AllCells(grid), before);
    EXPECT_TRUE(spy.copies.empty());
}

TEST(AlterLeg, ADistanceThatIsNoNumberChangesNothing) {
    StringGrid grid = TableOfLegs(3);
    const auto before = AllCells(grid);
    CopySpy spy;
    EXPECT_THROW(AlterLeg(grid, AzimuthLeg("", "90", "x"), 2, spy.Sink()), geometry::ConversionError);
    EXPECT_EQ(AllCells(grid), before);
    EXPECT_TRUE(spy.copies.empty());
}

TEST(AlterLeg, AFailedRecalculationKeepsTheAlterationAndTheCopy) {
    StringGrid grid = TableOfLegs(3);
    grid.SetCell(kDistance, 3, "x");
    const auto before = AllCells(grid);
    CopySpy spy;
    EXPECT_THROW(AlterLeg(grid, AzimuthLeg("", "90", "20"), 1, spy.Sink()), geometry::ConversionError);
    EXPECT_EQ(grid.Cell(kAzimuth, 1), "90.0000");
    EXPECT_EQ(grid.Cell(kEast, 1), "20.000");
    EXPECT_NE(grid.Cell(kEast, 2), before[2][kEast]);  // recalculated before the stop
    EXPECT_EQ(RowCells(grid, 3), before[3]);
    EXPECT_EQ(spy.copies.size(), 1u);
}

}  // namespace
}  // namespace table
