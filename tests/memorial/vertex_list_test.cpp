#include <gtest/gtest.h>

#include <string>

#include "geometry/number_text.h"
#include "memorial/vertex_list.h"
#include "tests/closure/closure_fixtures.h"

namespace memorial {
namespace {


using closure::testing_support::TableOf;
using closure::testing_support::WorkedTable;

const std::string kCaptions =
    "Vértice\tE\tsigma E\tN\tsigma N\taltitude\tsigma h\tmétodo de posicionamento\ttipo de limite\tCNS\tMatrícula\t"
    "Descritivo do confrontante\n";

// Each vertex with the neighbour of the leg that leaves it, at the
// memorial's coordinates, the defaults in the other columns.
TEST(VertexListText, WorkedTraverse) {
    EXPECT_EQ(VertexListText(WorkedTable(), {}),
              kCaptions +
                  "4\t0,00\t0,10\t0,00\t0,10\t0,00\t0,10\tPG1\tLA1\t\t\tVizinho 1\n"
                  "1\t71,33\t0,10\t70,09\t0,10\t0,00\t0,10\tPG1\tLA1\t\t\tVizinho 2\n"
                  "2\t127,56\t0,10\t13,18\t0,10\t0,00\t0,10\tPG1\tLA1\t\t\tVizinho 3\n"
                  "3\t56,09\t0,10\t-56,84\t0,10\t0,00\t0,10\tPG1\tLA1\t\t\tVizinho 4\n");
}

// UTM magnitudes without thousands separators, the user's values, the
// northernmost start, and a tab in a text kept inside its cell.
TEST(VertexListText, Options) {
    table::StringGrid grid = WorkedTable();
    grid.SetCell(table::kNeighbour, 2, "Rua\tSão José");
    const VertexListOptions options{
        .ring = {.startEast = 500000, .startNorth = 7400000, .adjusted = true, .start = RingStart::Northernmost},
        .sigmaEast = 0.05L,
        .sigmaNorth = 0.06L,
        .altitude = 612.345L,
        .sigmaAltitude = 0.2L,
        .method = "PG6",
        .limitType = "LA2",
        .cns = "12.345-6",
        .registration = "Mat. 1234"};
    EXPECT_EQ(VertexListText(grid, options),
              kCaptions +
                  "1\t500071,34\t0,05\t7400070,06\t0,06\t612,35\t0,20\tPG6\tLA2\t12.345-6\tMat. 1234\tRua São José\n"
                  "2\t500127,57\t0,05\t7400013,12\t0,06\t612,35\t0,20\tPG6\tLA2\t12.345-6\tMat. 1234\tVizinho 3\n"
                  "3\t500056,11\t0,05\t7399943,07\t0,06\t612,35\t0,20\tPG6\tLA2\t12.345-6\tMat. 1234\tVizinho 4\n"
                  "4\t500000,00\t0,05\t7400000,00\t0,06\t612,35\t0,20\tPG6\tLA2\t12.345-6\tMat. 1234\tVizinho 1\n");
}

TEST(VertexListText, NoLegsAndBadDistance) {
    EXPECT_EQ(VertexListText(table::NewTraverseTable(), {}), kCaptions);
    EXPECT_THROW(VertexListText(TableOf({{"90", "x"}}), {}), geometry::ConversionError);
}

}  // namespace
}  // namespace memorial
