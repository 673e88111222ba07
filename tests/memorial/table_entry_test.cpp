#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memorial/reader.h"
#include "memorial/table_entry.h"
#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"

namespace memorial {
namespace {

using geometry::Quadrant;
using geometry::Side;
using table::AngleMode;
using table::EntryPanel;

Leg LegOf(std::string to, Direction direction, Extended distance, std::string neighbour) {
    Leg leg;
    leg.to = std::move(to);
    leg.direction = direction;
    leg.distance = distance;
    leg.neighbour = std::move(neighbour);
    return leg;
}

TEST(PanelOfLeg, TakesTheModeAngleAndTurnOfTheLeg) {
    const Extended azimuth = 45 + 31 / 60.0L + 7 / 3600.0L;
    EXPECT_EQ(PanelOfLeg(LegOf("M-105", {DirectionKind::Azimuth, azimuth}, 99.99L, "Rua das Palmeiras"), "12.0000"),
              (EntryPanel{AngleMode::Azimuth, "M-105", "45.3107", std::nullopt, std::nullopt, "0", "99.99",
                          "Rua das Palmeiras"}));
    EXPECT_EQ(PanelOfLeg(LegOf("2", {DirectionKind::Bearing, 30, Quadrant::SouthWest}, 1517.75L, ""), "12.0000"),
              (EntryPanel{AngleMode::Bearing, "2", "30.0000", Quadrant::SouthWest, std::nullopt, "0", "1517.75", ""}));
    EXPECT_EQ(PanelOfLeg(LegOf("M3", {DirectionKind::Deflection, 92 + 1 / 6.0L, Quadrant::NorthEast, Side::Left},
                               120.5L, "Lote 2"),
                         "315.2530"),
              (EntryPanel{AngleMode::Deflection, "M3", "92.1000", std::nullopt, Side::Left, "315.2530", "120.5",
                          "Lote 2"}));
}

constexpr const char* kSquare =
    "Partindo do marco M1, segue com azimute de 0°00'00\" e distância de 100,00 m, confrontando com Lote 2, até o "
    "marco M2; deste, com deflexão à direita de 90°00'00\" e distância de 100,00 m até o marco M3; deste, com rumo "
    "de 0°00'00\" SE e distância de 100,00 m, limitando-se com Rua B, até o marco M4; deste, com deflexão à direita "
    "de 90°00'00\" e distância de 100,00 m até o marco M1.";

TEST(AppendLegs, FillsAnEmptyTableAsTheCopyTextShows) {
    table::StringGrid grid = table::NewTraverseTable();
    AppendLegs(grid, ReadMemorial(kSquare).legs);
    EXPECT_EQ(table::CopyTableText(grid),
              "Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n"
              "M2\t100.000\t0.0000\t0.0000NE\t0.00000\t100.00000\tLote 2\t\r\n"
              "M3\t100.000\t90.0000\t90.0000NE\t100.00000\t100.00000\tLote 2\t\r\n"
              "M4\t100.000\t180.0000\t0.0000SE\t100.00000\t0.00000\tRua B\t\r\n"
              "M1\t100.000\t270.0000\t90.0000SO\t0.00000\t0.00000\tRua B\t\r\n"
              "\t\t\t\t\t\t\t\r\n");
}

// The dialog inserts into the user's table: the legs follow its last one, a
// deflection turning from the azimuth of the leg before, exactly as typed one
// by one into the panel.
TEST(AppendLegs, GoesOnFromTheTableAsThePanelWould) {
    table::StringGrid grid = table::NewTraverseTable();
    table::AddLeg(grid, EntryPanel{AngleMode::Azimuth, "1", "30.0000", std::nullopt, std::nullopt, "0", "50", "Açude"});
    table::StringGrid typed = grid;
    AppendLegs(grid, ReadMemorial("Do vértice 1, com deflexão à direita de 60°00'00\" e distância de 100,00 m até o "
                                  "vértice 2; deste, com azimute de 180°00'00\" e distância de 100,00 m até o vértice "
                                  "3; deste, com deflexão à direita de 90°00'00\" e distância de 50,00 m até o "
                                  "vértice 4.")
                         .legs);

    table::AddLeg(typed, {AngleMode::Deflection, "2", "60.0000", std::nullopt, Side::Right, "30.0000", "100", ""});
    table::AddLeg(typed, {AngleMode::Azimuth, "3", "180.0000", std::nullopt, std::nullopt, "0", "100", ""});
    table::AddLeg(typed, {AngleMode::Deflection, "4", "90.0000", std::nullopt, Side::Right, "180.0000", "50", ""});
    EXPECT_EQ(table::CopyTableText(grid), table::CopyTableText(typed));
    EXPECT_EQ(grid.Cell(table::kAzimuth, 2), "90.0000");
    EXPECT_EQ(grid.Cell(table::kAzimuth, 4), "270.0000");
}

// A table whose last row is a leg (no entry row after it, as a spreadsheet
// saves one): the memorial's legs follow that leg, the first deflection
// turning from its azimuth.
TEST(AppendLegs, FollowsALastRowThatIsALeg) {
    table::StringGrid grid(1, table::kShownColumns);
    table::PasteTableText(grid, "Ponto\tDistancia\tAzimute\r\n1\t10.000\t0.0000\t0.0000NE\t0.000\t10.000\tA\t\r\n"
                                "2\t10.000\t90.0000\t90.0000NE\t10.000\t10.000\tB\t\r\n");
    AppendLegs(grid, ReadMemorial("Do vértice 2, com deflexão à direita de 90°00'00\" e distância de 10,00 m até o "
                                  "vértice 3.")
                         .legs);
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cell(table::kNeighbour, 2), "B");
    EXPECT_EQ(grid.Cell(table::kAzimuth, 3), "180.0000");
    EXPECT_EQ(grid.Cell(table::kEast, 3), "10.00000");
    EXPECT_EQ(grid.Cell(table::kNorth, 3), "0.00000");
    EXPECT_TRUE(grid.StoredCells(4).empty());
}

TEST(AppendLegs, LeavesTheTableAsItWasWhenItCannotGoOnFromIt) {
    table::StringGrid grid = table::NewTraverseTable();
    table::AddLeg(grid, EntryPanel{AngleMode::Azimuth, "1", "30.0000", std::nullopt, std::nullopt, "0", "50", ""});
    grid.SetCell(table::kEast, 1, "leste");
    const std::string before = table::CopyTableText(grid);
    EXPECT_THROW(AppendLegs(grid, ReadMemorial(kSquare).legs), geometry::ConversionError);
    EXPECT_EQ(table::CopyTableText(grid), before);
}

}  // namespace
}  // namespace memorial
