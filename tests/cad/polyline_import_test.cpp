#include "cad/polyline_import.h"

#include <gtest/gtest.h>

#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/cad/cad_fixture.h"
#include "tests/table/table_fixtures.h"

namespace cad {
namespace {

using testing_support::CadFixture;
using table::testing_support::Row;
using table::testing_support::RowCells;

class ImportTest : public CadFixture {
protected:
    builtin::EntityRef AddEntity(builtin::EntityKind kind, std::vector<double> coordinates) {
        auto entity = std::make_shared<builtin::Entity>();
        entity->kind = kind;
        entity->layer = "0";
        entity->coordinates = std::move(coordinates);
        Drawing().entities.push_back(entity);
        return entity;
    }
    builtin::EntityRef Polyline(std::vector<double> coordinates) {
        return AddEntity(builtin::EntityKind::LightweightPolyline, std::move(coordinates));
    }
    // A table of legs, so that a change of it shows.
    table::StringGrid FilledTable() {
        table::StringGrid grid = table::NewTraverseTable();
        table::PasteTableText(grid, "Ponto\r\n1\t10\t90\t\t\t\tRua A\t\r\n2\t10\t0\t\t\t\tRua B\t\r\n\t\r\n");
        table::RecalculateTable(grid);
        return grid;
    }
};

TEST_F(ImportTest, ThreeVerticesGiveTwoLegsBeforeTheRecalculation) {
    Register();
    picker.selections.push_back({Polyline({100, 200, 130, 240, 130, 300})});
    table::StringGrid grid = FilledTable();
    SelectAreaInCad(link);
    FillTableFromPolyline(link, grid);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(RowCells(grid, 1), (Row{"", "50.000", "36.5212", "36.5212NE", "30.000", "40.000", "", ""}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"", "60.000", "0.0000", "0.0000NE", "30.000", "100.000", "", ""}));
    EXPECT_EQ(RowCells(grid, 3), Row(8));
    EXPECT_EQ(RowCells(grid, 0)[0], "Ponto");
    EXPECT_EQ(windows.events, (std::vector<std::string>{"Foreground 3", "Restore", "Foreground 1"}));
}

TEST_F(ImportTest, TheButtonRecalculatesAfterwards) {
    Register();
    picker.selections.push_back({Polyline({100, 200, 130, 240, 130, 300, 100, 200})});
    table::StringGrid grid = FilledTable();
    ImportPolyline(link, grid);
    ASSERT_EQ(grid.RowCount(), 5);  // no closing leg is added for the fourth vertex
    EXPECT_EQ(RowCells(grid, 1), (Row{"1", "50.000", "36.5212", "36.5212NE", "30.000", "40.000", "", "36.5212D"}));
    EXPECT_EQ(RowCells(grid, 2), (Row{"2", "60.000", "0.0000", "0.0000NE", "30.000", "100.000", "", "36.5212E"}));
    EXPECT_EQ(RowCells(grid, 3)[table::kEast], "0.000");
    EXPECT_EQ(RowCells(grid, 3)[table::kNorth], "0.000");
}

struct CountCase {
    std::vector<double> values;
    int rowCount;          // afterwards, entry row included
    std::string lastEast;  // of the last leg, when there is one
    std::string lastNorth;
};

class OddCounts : public ImportTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(OddCounts, PairTheValuesAsTheyCome) {
    Register();
    picker.selections.push_back({AddEntity(builtin::EntityKind::Point, GetParam().values)});
    table::StringGrid grid = FilledTable();
    SelectAreaInCad(link);
    FillTableFromPolyline(link, grid);
    ASSERT_EQ(grid.RowCount(), GetParam().rowCount);
    if (grid.RowCount() > 2) {
        EXPECT_EQ(grid.Cell(table::kEast, grid.RowCount() - 2), GetParam().lastEast);
        EXPECT_EQ(grid.Cell(table::kNorth, grid.RowCount() - 2), GetParam().lastNorth);
    }
    EXPECT_EQ(RowCells(grid, grid.RowCount() - 1), Row(8));
}

INSTANTIATE_TEST_SUITE_P(Counts, OddCounts, testing::Values(
    // 3 values: two vertices, the second with north 0.
    CountCase{{10, 20, 30}, 3, "20.000", "-20.000"},
    // 5 values: the fifth is dropped.
    CountCase{{10, 20, 30, 40, 50}, 3, "20.000", "20.000"},
    // 7 values: four vertices, the last with north 0.
    CountCase{{0, 0, 1, 1, 2, 2, 3}, 5, "3.000", "0.000"},
    // One vertex, and a single value: the header and one empty row.
    CountCase{{10, 20}, 2, "", ""}, CountCase{{10}, 2, "", ""}, CountCase{{}, 2, "", ""}));

TEST_F(ImportTest, OnlyTheFirstObjectPickedCounts) {
    Register();
    picker.selections.push_back({Polyline({0, 0, 10, 0}), Polyline({0, 0, 0, 10, 0, 20})});
    table::StringGrid grid = FilledTable();
    ImportPolyline(link, grid);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(table::kBearing, 1), "90.0000NE");
}

TEST_F(ImportTest, NothingPickedLeavesTheTable) {
    Register();
    table::StringGrid grid = FilledTable();
    const std::string before = table::CopyTableText(grid);
    ImportPolyline(link, grid);
    EXPECT_EQ(table::CopyTableText(grid), before);
}

TEST_F(ImportTest, WithoutACadTheMessageAndTheTableStays) {
    table::StringGrid grid = FilledTable();
    const std::string before = table::CopyTableText(grid);
    ImportPolyline(link, grid);
    EXPECT_EQ(table::CopyTableText(grid), before);
    ASSERT_EQ(windows.messages.size(), 1u);
}

TEST_F(ImportTest, AnObjectWithoutCoordinatesIsAnErrorWithTheTableUnchanged) {
    Register();
    picker.selections.push_back({Polyline({0, 0, 10, 0})});
    log->fail = [](const std::string& call, int) { return call == "Get Coordinates"; };
    table::StringGrid grid = FilledTable();
    const std::string before = table::CopyTableText(grid);
    EXPECT_THROW(ImportPolyline(link, grid), AutomationError);
    EXPECT_EQ(table::CopyTableText(grid), before);
}

TEST_F(ImportTest, AFailedSelectionIsTriedOnceMore) {
    Register();
    picker.selections.push_back({Polyline({0, 0, 10, 0})});
    log->fail = [](const std::string& call, int before) { return call == "Call SelectOnScreen" && before == 0; };
    table::StringGrid grid = FilledTable();
    ImportPolyline(link, grid);
    EXPECT_EQ(grid.Cell(table::kDistance, 1), "10.000");
    EXPECT_EQ(CallsNamed("SelectOnScreen").size(), 2u);

    log->fail = [](const std::string& call, int) { return call == "Call SelectOnScreen"; };
    EXPECT_THROW(ImportPolyline(link, grid), AutomationError);  // the second failure ends it
}

TEST_F(ImportTest, SevenDigitCoordinatesBecomeRelative) {
    Register();
    picker.selections.push_back({Polyline({1234567.1234, 7654321.5678, 1234667.1234, 7654321.5678})});
    table::StringGrid grid = table::NewTraverseTable();
    SelectAreaInCad(link);
    FillTableFromPolyline(link, grid);
    EXPECT_EQ(RowCells(grid, 1), (Row{"", "100.000", "90.0000", "90.0000NE", "100.000", "0.000", "", ""}));
}

TEST_F(ImportTest, AFiftyThousandVertexPolylineImportsWhole) {
    Register();
    std::vector<double> coordinates;
    for (int i = 0; i < 50'000; ++i) {
        coordinates.push_back(i % 2 == 0 ? 0 : 10);
        coordinates.push_back(i * 10.0);
    }
    picker.selections.push_back({Polyline(coordinates)});
    table::StringGrid grid = table::NewTraverseTable();
    ImportPolyline(link, grid);
    ASSERT_EQ(grid.RowCount(), 50'000 + 1);
    EXPECT_EQ(grid.Cell(table::kNorth, 49'999), "499990.000");
}

}  // namespace
}  // namespace cad
