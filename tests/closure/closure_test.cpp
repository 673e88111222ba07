#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "table/traverse.h"
#include "tests/closure/closure_fixtures.h"
#include "tests/expect_extended.h"

namespace closure {
namespace {

using testing_extended::Near;
using testing_support::TableOf;
using testing_support::WorkedTable;

TEST(ComputeClosure, WorkedTraverse) {
    const Closure c = ComputeClosure(WorkedTable());
    EXPECT_EQ(c.legs, 4);
    EXPECT_TRUE(Near(c.misclosureEast, -0.020721376L, 1e-8L));
    EXPECT_TRUE(Near(c.misclosureNorth, 0.110476852L, 1e-8L));
    EXPECT_TRUE(Near(c.misclosure, 0.112403337L, 1e-8L));
    EXPECT_EQ(geometry::DegreesToDms(c.misclosureAzimuth, geometry::kWholeSeconds), "349.2237");
    EXPECT_TRUE(Near(c.perimeter, 360, 1e-12L));
    EXPECT_EQ(c.precision, 3202);
    EXPECT_TRUE(Near(c.area, 7994.794284L, 1e-5L));
    EXPECT_TRUE(c.clockwise);
    EXPECT_TRUE(Near(c.adjustedArea, 7999.464988L, 1e-5L));
}

TEST(ComputeClosure, VerticesChainFromTheStartAndTheAdjustedOnesClose) {
    const Closure c = ComputeClosure(WorkedTable(), 500000, 7000000);
    ASSERT_EQ(c.vertices.size(), 5u);
    ASSERT_EQ(c.adjusted.size(), 5u);
    EXPECT_EQ(c.vertices[0].east, 500000);
    EXPECT_EQ(c.vertices[0].north, 7000000);
    EXPECT_TRUE(Near(c.vertices[4].east, 500000 + c.misclosureEast, 1e-9L));
    EXPECT_TRUE(Near(c.vertices[4].north, 7000000 + c.misclosureNorth, 1e-9L));
    EXPECT_EQ(c.vertices[2].name, "2");
    EXPECT_EQ(c.vertices[2].neighbour, "Vizinho 2");
    EXPECT_TRUE(Near(c.vertices[2].azimuth, 135 + 20 / 60.0L + 40 / 3600.0L, 1e-15L));
    EXPECT_EQ(c.vertices[2].distance, 80);

    EXPECT_EQ(c.adjusted[4].east, 500000);
    EXPECT_EQ(c.adjusted[4].north, 7000000);
    EXPECT_TRUE(Near(c.adjusted[1].east, 500071.335897821L, 1e-8L));
    EXPECT_TRUE(Near(c.adjusted[1].north, 7000070.055051327L, 1e-8L));
    Extended adjustedLength = 0;
    for (size_t i = 1; i < c.adjusted.size(); ++i) adjustedLength += c.adjusted[i].distance;
    EXPECT_TRUE(Near(adjustedLength, 359.999974070L, 1e-8L));
    // Far from the origin the figures are those at the origin.
    const Closure atOrigin = ComputeClosure(WorkedTable());
    EXPECT_TRUE(Near(c.area, atOrigin.area, 1e-8L));
    EXPECT_TRUE(Near(c.adjustedArea, atOrigin.adjustedArea, 1e-8L));
    EXPECT_EQ(c.misclosureEast, atOrigin.misclosureEast);
}

// Figures worked by hand, s = sin 45° = cos 45°.
struct HandFigure {
    const char* name;
    std::vector<testing_support::LegText> legs;
    Extended misclosure, misclosureAzimuth, perimeter;
    std::optional<long long> precision;
    Extended area;
    bool clockwise;
    Extended adjustedArea;
};

class HandFigures : public ::testing::TestWithParam<HandFigure> {};

TEST_P(HandFigures, ComputeTheKnownFigures) {
    const HandFigure& f = GetParam();
    const Closure c = ComputeClosure(TableOf(f.legs));
    EXPECT_TRUE(Near(c.misclosure, f.misclosure, 1e-12L));
    if (f.precision) {
        EXPECT_TRUE(Near(c.misclosureAzimuth, f.misclosureAzimuth, 1e-9L));
    }
    EXPECT_TRUE(Near(c.perimeter, f.perimeter, 1e-12L));
    EXPECT_EQ(c.precision, f.precision);
    EXPECT_TRUE(Near(c.area, f.area, 1e-9L));
    EXPECT_EQ(c.clockwise, f.clockwise);
    EXPECT_TRUE(Near(c.adjustedArea, f.adjustedArea, 1e-9L));
}

// The summary the status line takes has the same figures, and no adjustment.
TEST_P(HandFigures, TheSummaryHasTheSameFigures) {
    const HandFigure& f = GetParam();
    const Closure full = ComputeClosure(TableOf(f.legs));
    const Closure summary = ComputeClosure(TableOf(f.legs), 0, 0, Detail::Summary);
    EXPECT_EQ(StatusLine(summary), StatusLine(full));
    EXPECT_EQ(summary.misclosure, full.misclosure);
    EXPECT_EQ(summary.area, full.area);
    EXPECT_EQ(summary.clockwise, full.clockwise);
    EXPECT_TRUE(summary.adjusted.empty());
}

INSTANTIATE_TEST_SUITE_P(
    ComputeClosure, HandFigures,
    ::testing::Values(
        // East, south, west, north: 100 m sides, closed.
        HandFigure{"Square", {{"90", "100"}, {"180", "100"}, {"270", "100"}, {"0", "100"}},
                   0, 0, 400, std::nullopt, 10000, true, 10000},
        // One leg in each quadrant, the last 1.5 m long: e = 1.5 (s, s) · √2 = 1.5 m towards 45°,
        // 41.5 / 1.5 = 27.67; the ring is a square of side 10 turned 45°. The compass shares
        // 1.5 s · (10, 20, 30) / 41.5 move the vertices along (-1, -1): 8900/83 m².
        HandFigure{"AllQuadrants", {{"315", "10"}, {"225", "10"}, {"135", "10"}, {"45", "11.5"}},
                   1.5L, 45, 41.5L, 27, 100, false, 8900 / 83.0L},
        // A sliver 1 km long and 1 cm wide, anticlockwise.
        HandFigure{"Sliver", {{"90", "1000"}, {"0", "0.01"}, {"270", "1000"}, {"180", "0.01"}},
                   0, 0, 2000.02L, std::nullopt, 10, false, 10},
        // Out and back: no area at all.
        HandFigure{"OutAndBack", {{"90", "100"}, {"270", "100"}}, 0, 0, 200, std::nullopt, 0, false, 0}),
    [](const ::testing::TestParamInfo<HandFigure>& info) { return info.param.name; });

TEST(ComputeClosure, MisclosureUnderHalfAMillimetreHasNoPrecision) {
    // 100 m east, then west 0.4 mm short; then 0.6 mm short: 199.9994 / 0.0006.
    EXPECT_EQ(ComputeClosure(TableOf({{"90", "100"}, {"270", "99.9996"}})).precision, std::nullopt);
    EXPECT_EQ(ComputeClosure(TableOf({{"90", "100"}, {"270", "99.9994"}})).precision, 333332);
}

TEST(ComputeClosure, ReadsOnlyRowsWithADistanceAndNeverTheCoordinates) {
    table::StringGrid grid = WorkedTable();
    grid.SetRowCount(grid.RowCount() + 1);
    for (int row = 1; row < grid.RowCount(); ++row) {
        grid.SetCell(table::kEast, row, "not a number");
        grid.SetCell(table::kNorth, row, "1E9");
    }
    grid.SetCell(table::kAzimuth, 5, "12.0000");  // a gap: an azimuth without a distance
    const Closure c = ComputeClosure(grid);
    EXPECT_EQ(c.legs, 4);
    EXPECT_EQ(c.precision, 3202);
}

TEST(ComputeClosure, NoLegs) {
    const Closure c = ComputeClosure(table::NewTraverseTable(), 10, 20);
    EXPECT_EQ(c.legs, 0);
    EXPECT_EQ(c.perimeter, 0);
    EXPECT_EQ(c.area, 0);
    EXPECT_EQ(c.precision, std::nullopt);
    ASSERT_EQ(c.vertices.size(), 1u);
    EXPECT_EQ(c.vertices[0].east, 10);
    EXPECT_EQ(c.adjusted.size(), 1u);
}

// The first leg's cell that is no number in the table's form stops the
// closure and is named: an azimuth is never read as 0°, a decimal comma or a
// thousands dot never as a number of another size.
TEST(ComputeClosure, TheFirstCellThatIsNoNumberIsNamed) {
    struct Case {
        std::vector<testing_support::LegText> legs;
        int row, column;
        std::string text;
    };
    const Case cases[] = {
        {{{"90", "100"}, {"180", "cem"}}, 2, table::kDistance, "cem"},
        {{{"90", "100"}, {"norte", "50"}}, 2, table::kAzimuth, "norte"},
        {{{"90", "100"}, {"", "50"}}, 2, table::kAzimuth, ""},
        {{{"\"45.3015\"", "100"}}, 1, table::kAzimuth, "\"45.3015\""},
        {{{"45,5", "100"}}, 1, table::kAzimuth, "45,5"},
        {{{"90", "1.617,750"}}, 1, table::kDistance, "1.617,750"},
        {{{"90", "1.617.750"}}, 1, table::kDistance, "1.617.750"},
        {{{"90", "1e99999"}}, 1, table::kDistance, "1e99999"},
        {{{"90", "100"}, {"x", "10"}, {"180", "y"}}, 2, table::kAzimuth, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const Detail detail : {Detail::Full, Detail::Summary}) {
            try {
                ComputeClosure(TableOf(c.legs), 0, 0, detail);
                ADD_FAILURE() << "computed";
            } catch (const BadCell& cell) {
                EXPECT_EQ(cell.row, c.row);
                EXPECT_EQ(cell.column, c.column);
                EXPECT_EQ(cell.text, c.text);
            }
        }
    }
}

TEST(ComputeClosure, ABadCellIsAConversionErrorThatSaysWhereInPortuguese) {
    EXPECT_THROW(ComputeClosure(TableOf({{"90", "100"}, {"180", "cem"}})), geometry::ConversionError);
    try {
        ComputeClosure(TableOf({{"90", "100"}, {"180", "1.617,750"}}));
    } catch (const geometry::ConversionError& error) {
        EXPECT_STREQ(error.what(), "linha 2, coluna Distancia: \"1.617,750\" não é um número "
                                   "(a tabela usa ponto decimal, sem separador de milhar)");
    }
    EXPECT_EQ(BadCellText(3, table::kAzimuth, ""), "linha 3, coluna Azimute: vazia");
    EXPECT_EQ(BadCellText(3, table::kAzimuth, "norte"), "linha 3, coluna Azimute: \"norte\" não é um número");
    // A pasted paragraph in a cell is quoted short, never cut inside a character.
    EXPECT_EQ(BadCellText(1, table::kAzimuth, std::string(59, 'a') + "ção" + std::string(10000, 'b')),
              "linha 1, coluna Azimute: \"" + std::string(59, 'a') + "…\" não é um número");
}

// Distances within the extended range whose sums leave it: the leg where
// they do is named, and no figure is made of inf or NaN.
TEST(ComputeClosure, SumsPastTheExtendedRangeNameTheirLeg) {
    const testing_support::LegText huge{"0", "1e4932"};
    try {
        geometry::ParseNumber(huge.distance);
    } catch (const geometry::ConversionError&) {
        GTEST_SKIP() << "this build reads numbers only up to the double range";  // MinGW's from_chars
    }
    for (const Detail detail : {Detail::Full, Detail::Summary}) {
        try {
            ComputeClosure(TableOf({{"90", "10"}, huge, huge, {"270", "1"}}), 0, 0, detail);
            ADD_FAILURE() << "computed";
        } catch (const BadCell& cell) {
            EXPECT_EQ(cell.row, 3);
            EXPECT_TRUE(cell.tooLarge);
            EXPECT_STREQ(cell.what(), "linha 3, coluna Distancia: \"1e4932\" é grande demais para o cálculo");
        }
    }
}

// 1:N of a traverse closed to a hair can pass a long long: the largest one.
TEST(ComputeClosure, APrecisionPastALongLongIsTheLargest) {
    const Closure c = ComputeClosure(TableOf({{"90", "1e30"}, {"270", "1e30"}, {"0", "0.001"}}));
    EXPECT_EQ(c.precision, std::numeric_limits<long long>::max());
}

TEST(ComputeClosure, NumbersAsTheTableWritesThemWithSpacesAroundAreRead) {
    const Closure c = ComputeClosure(TableOf({{" 90 ", "100.000 "}, {"+270", " 99.9994"}}));
    EXPECT_EQ(c.legs, 2);
    EXPECT_EQ(c.precision, 333332);
}

// A regular polygon of 100,000 sides of 1 m: its azimuths step by 12.96",
// written to a hundred-thousandth of a second, and its area is
// n / (4 tan(π / n)).
TEST(ComputeClosure, HundredThousandLegs) {
    constexpr int kLegs = 100'000;
    std::vector<testing_support::LegText> legs;
    legs.reserve(kLegs);
    for (int i = 0; i < kLegs; ++i) {
        legs.push_back({geometry::DegreesToDms(i * 360.0L / kLegs, geometry::Decimals(9)), "1"});
    }
    const Closure c = ComputeClosure(TableOf(legs));
    EXPECT_EQ(c.legs, kLegs);
    EXPECT_EQ(c.vertices.size(), kLegs + 1u);
    EXPECT_TRUE(Near(c.perimeter, kLegs, 1e-6L));
    const Extended area = kLegs / (4 * std::tan(geometry::kPi / kLegs));
    EXPECT_TRUE(Near(c.area, area, 1e-3L));
    EXPECT_TRUE(Near(c.adjustedArea, area, 1e-3L));
    EXPECT_LT(c.misclosure, 1e-3L);
    EXPECT_TRUE(c.clockwise);
}

}  // namespace
}  // namespace closure
