#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using geometry::Quadrant;
using geometry::Side;
using testing_support::AllCells;
using testing_support::AzimuthLeg;
using testing_support::Row;
using testing_support::RowCells;
using testing_support::TableOf;

TEST(AddLeg, FirstLegInAzimuthMode) {
    StringGrid grid = NewTraverseTable();
    const EntryPanel next = AddLeg(grid, AzimuthLeg("1", "45", "100", "Rua A"));

    EXPECT_EQ(RowCells(grid, 1),
              (Row{"1", "100.000", "45.0000", "45.0000NE", "70.71068", "70.71068", "Rua A", "45.0000D"}));
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(RowCells(grid, 2), Row(8));
    EXPECT_EQ(next.pointName, "2");
    EXPECT_EQ(next.distance, "");
    EXPECT_EQ(next.angle, "");
    EXPECT_EQ(next.neighbour, "Rua A");
    EXPECT_EQ(next.angleMode, AngleMode::Azimuth);
}

struct BearingCase {
    std::string angle;
    std::optional<Quadrant> quadrant;
    Row expected;  // columns 2 to 5
};

class AddLegInBearingMode : public testing::TestWithParam<BearingCase> {};

TEST_P(AddLegInBearingMode, TurnsTheQuadrantIntoAnAzimuth) {
    StringGrid grid = NewTraverseTable();
    EntryPanel panel;
    panel.angleMode = AngleMode::Bearing;
    panel.angle = GetParam().angle;
    panel.quadrant = GetParam().quadrant;
    panel.distance = "10";
    const EntryPanel next = AddLeg(grid, panel);
    const Row cells = RowCells(grid, 1);
    EXPECT_EQ(Row(cells.begin() + 2, cells.begin() + 6), GetParam().expected);
    EXPECT_EQ(next.quadrant, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Quadrants, AddLegInBearingMode, testing::Values(
    BearingCase{"30", Quadrant::SouthEast, {"150.0000", "30.0000SE", "5.00000", "-8.66025"}},
    BearingCase{"30", Quadrant::NorthEast, {"30.0000", "30.0000NE", "5.00000", "8.66025"}},
    BearingCase{"30", Quadrant::SouthWest, {"210.0000", "30.0000SO", "-5.00000", "-8.66025"}},
    BearingCase{"30", Quadrant::NorthWest, {"330.0000", "30.0000NO", "-5.00000", "8.66025"}},
    // No quadrant selected: the angle is taken as the azimuth, as for NE.
    BearingCase{"30", std::nullopt, {"30.0000", "30.0000NE", "5.00000", "8.66025"}}));

struct DeflectionCase {
    std::string previous;
    std::string angle;
    std::optional<Side> side;
    std::string azimuth;     // column 2, and the next previous azimuth
    std::string deflection;  // column 7
};

class AddLegInDeflectionMode : public testing::TestWithParam<DeflectionCase> {};

TEST_P(AddLegInDeflectionMode, TurnsThePreviousAzimuth) {
    StringGrid grid = NewTraverseTable();
    EntryPanel panel;
    panel.angleMode = AngleMode::Deflection;
    panel.previousAzimuth = GetParam().previous;
    panel.angle = GetParam().angle;
    panel.side = GetParam().side;
    panel.distance = "10";
    const EntryPanel next = AddLeg(grid, panel);
    EXPECT_EQ(grid.Cell(kAzimuth, 1), GetParam().azimuth);
    EXPECT_EQ(grid.Cell(kDeflection, 1), GetParam().deflection);
    EXPECT_EQ(next.previousAzimuth, GetParam().azimuth);
    EXPECT_EQ(next.side, GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Turns, AddLegInDeflectionMode, testing::Values(
    DeflectionCase{"90", "30", Side::Left, "60.0000", "30E"},
    DeflectionCase{"350", "20", Side::Right, "10.0000", "20D"},
    DeflectionCase{"10", "20", Side::Left, "350.0000", "20E"},
    DeflectionCase{"350", "400", Side::Right, "390.0000", "400D"},  // one turn off at most
    DeflectionCase{"45.3015", "12.3", std::nullopt, "45.3015", "12.3"}));

TEST(AddLeg, DeflectionModeChainsThroughThePreviousAzimuthBox) {
    StringGrid grid = NewTraverseTable();
    EntryPanel panel;
    panel.angleMode = AngleMode::Deflection;
    panel.side = Side::Right;
    panel.angle = "90";
    panel.distance = "10";
    panel = AddLeg(grid, panel);
    panel.angle = "90";
    panel.distance = "10";
    AddLeg(grid, panel);
    EXPECT_EQ(RowCells(grid, 1), (Row{"1", "10.000", "90.0000", "90.0000NE", "10.00000", "0.00000", "", "90D"}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"2", "10.000", "180.0000", "0.0000SE", "10.00000", "-10.00000", "", "90D"}));
}

TEST(AddLeg, FirstLegsDeflectionIsMeasuredFromNorth) {
    StringGrid grid = NewTraverseTable();
    AddLeg(grid, AzimuthLeg("1", "300", "10"));
    EXPECT_EQ(grid.Cell(kDeflection, 1), "60.0000E");
    AddLeg(grid, AzimuthLeg("2", "10", "10"));
    EXPECT_EQ(grid.Cell(kDeflection, 2), "70.0000D");
}

TEST(AddLeg, ChainsFromThePreviousRowAsWritten) {
    // 70.71068 as written, plus 0.0000051 to the north, rounds up; the unrounded
    // 70.7106781... would not.
    StringGrid grid = TableOf({{"1", "45", "100"}, {"2", "0", "0.0000051"}});
    EXPECT_EQ(grid.Cell(kEast, 2), "70.71068");
    EXPECT_EQ(grid.Cell(kNorth, 2), "70.71069");
}

TEST(AddLeg, CoordinatesLoseDecimalsToTheCellWidth) {
    StringGrid grid = TableOf({{"1", "90", "1234567.123456"}, {"2", "270", "2469134.246912"}});
    EXPECT_EQ(grid.Cell(kEast, 1), "1234567.1234");
    EXPECT_EQ(grid.Cell(kEast, 2), "-1234567.123");
}

// A table that ends with a leg: the next leg follows it, from its
// coordinates, and an empty entry row follows the new leg.
struct EndingInALeg {
    const char* name;
    std::function<StringGrid()> make;  // two legs, the second one last
};

void PrintTo(const EndingInALeg& table, std::ostream* out) { *out << table.name; }

class AddLegAfterALastLeg : public testing::TestWithParam<EndingInALeg> {};

TEST_P(AddLegAfterALastLeg, AppendsInsteadOfReplacingIt) {
    StringGrid grid = GetParam().make();
    ASSERT_EQ(grid.RowCount(), 3);
    const auto before = AllCells(grid);
    AddLeg(grid, AzimuthLeg("3", "180", "4"));
    ASSERT_EQ(grid.RowCount(), 5);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(RowCells(grid, row), before[row]) << row;
    EXPECT_EQ(grid.Cell(kPoint, 3), "3");
    EXPECT_EQ(grid.Cell(kEast, 3), "10.00000");
    EXPECT_EQ(grid.Cell(kNorth, 3), "6.00000");
    EXPECT_EQ(RowCells(grid, 4), Row(8));
    EXPECT_EQ(EntryRow(grid), 4);
}

INSTANTIATE_TEST_SUITE_P(Tables, AddLegAfterALastLeg, testing::Values(
    // What a spreadsheet saves: no empty line after the last leg.
    EndingInALeg{"PastedFromASpreadsheet", [] {
        StringGrid grid(1, kShownColumns);
        PasteTableText(grid, "Ponto\tDistancia\tAzimute\r\n1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\t\r\n"
                             "2\t10.000\t90.0000\t90.0000NE\t10.000\t10.000\t\r\n");
        return grid;
    }},
    // The user deleted the empty entry row.
    EndingInALeg{"EntryRowDeleted", [] {
        StringGrid grid = TableOf({{"1", "0", "10"}, {"2", "90", "10"}});
        RemoveTableRow(grid, 3);
        return grid;
    }}),
    [](const testing::TestParamInfo<EndingInALeg>& info) { return std::string(info.param.name); });

struct PointNameCase {
    std::string name;
    std::string next;
};

class NextPointName : public testing::TestWithParam<PointNameCase> {};

TEST_P(NextPointName, CountsIntegersOn) {
    StringGrid grid = NewTraverseTable();
    EXPECT_EQ(AddLeg(grid, AzimuthLeg(GetParam().name, "0", "1")).pointName, GetParam().next);
    EXPECT_EQ(grid.Cell(kPoint, 1), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, NextPointName, testing::Values(
    PointNameCase{"7", "8"}, PointNameCase{"P7", ""}, PointNameCase{"", ""}, PointNameCase{"-1", "0"},
    PointNameCase{"09", "10"}, PointNameCase{" 7", "8"}, PointNameCase{"+7", "8"}, PointNameCase{"7 ", ""},
    PointNameCase{"1.5", ""}, PointNameCase{"-", ""}, PointNameCase{"2147483646", "2147483647"},
    PointNameCase{"2147483647", ""}, PointNameCase{"99999999999999999999", ""}));

TEST(AddLeg, ANonNumberDistanceChangesNothing) {
    StringGrid grid = TableOf({{"1", "45", "100"}});
    const auto before = AllCells(grid);
    try {
        AddLeg(grid, AzimuthLeg("2", "90", "abc"));
        FAIL() << "no error";
    } catch (const geometry::ConversionError& error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(AllCells(grid), before);
}

TEST(AddLeg, APreviousRowWithoutCoordinatesChangesNothing) {
    StringGrid grid = NewTraverseTable();
    PasteTableText(grid, "Ponto\t\r\n1\t10\t45\t\t\t\t\t\r\n\t\t\t\t\t\t\t\r\n");
    const auto before = AllCells(grid);
    EXPECT_THROW(AddLeg(grid, AzimuthLeg("2", "90", "5")), geometry::ConversionError);
    EXPECT_EQ(AllCells(grid), before);
}

TEST(AddLeg, AnAngleThatIsNoNumberCountsAsZero) {
    StringGrid grid = NewTraverseTable();
    AddLeg(grid, AzimuthLeg("1", "abc", "10"));
    EXPECT_EQ(RowCells(grid, 1), (Row{"1", "10.000", "0.0000", "0.0000NE", "0.00000", "10.00000", "", "0.0000D"}));
}

}  // namespace
}  // namespace table
