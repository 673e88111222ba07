#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/brazilian.h"
#include "geometry/number_text.h"
#include "memorial/vertex_list.h"
#include "memorial/writer.h"
#include "tests/closure/closure_fixtures.h"

namespace memorial {
namespace {

using closure::ComputeClosure;
using closure::Vertex;
using geometry::FormatBrazilian;
using report::MemorialHeader;

using closure::testing_support::TableOf;
using closure::testing_support::WorkedTable;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of the memorial that describe the legs: those after the first
// sentence of the perimeter, up to the one back at the first vertex.
std::vector<std::string> LegLines(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::string> legs;
    for (const std::string& line : lines) {
        if (line.starts_with("deste, segue ")) legs.push_back(line);
    }
    return legs;
}

std::vector<std::string> Names(const std::vector<Vertex>& ring) {
    std::vector<std::string> names;
    for (const Vertex& vertex : ring) names.push_back(vertex.name);
    return names;
}

const MemorialHeader kFullHeader{
    .property = "Sítio Boa Vista",
    .owner = "Maria Souza",
    .municipality = "Campinas/SP",
    .registryDistrict = "Campinas",
    .registration = "12.345",
    .incraCode = "950.123.456.789-0",
    .technician = "José Pereira",
    .council = "CREA-SP 5061234567",
    .place = "Campinas",
    .date = "3 de março de 2025",
};

// The worked traverse, its figures computed apart from the program: the
// vertices rounded to the centimetre, then azimuths, distances, area and
// perimeter from the rounded coordinates. Without the adjustment the last leg
// goes back to the start and takes the misclosure (79,86 m, not 79,95).
TEST(MemorialText, WorkedTraverse) {
    struct Case {
        const char* name;
        MemorialOptions options;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"computed, local, no header",
         {},
         {
             "Memorial Descritivo",
             "Imóvel com área de 0,7995 ha (7.995,16 m²) e perímetro de 359,92 m.",
             "",
             "Descrição do perímetro",
             "Inicia-se a descrição deste perímetro no vértice 4, de coordenadas N 0,00 m e E 0,00 m;",
             "deste, segue confrontando com Vizinho 1, com azimute de 45°30'09\" e distância de 100,00 m, até o "
             "vértice 1, de coordenadas N 70,09 m e E 71,33 m;",
             "deste, segue confrontando com Vizinho 2, com azimute de 135°20'40\" e distância de 80,00 m, até o "
             "vértice 2, de coordenadas N 13,18 m e E 127,56 m;",
             "deste, segue confrontando com Vizinho 3, com azimute de 225°35'14\" e distância de 100,05 m, até o "
             "vértice 3, de coordenadas N -56,84 m e E 56,09 m;",
             "deste, segue confrontando com Vizinho 4, com azimute de 315°22'50\" e distância de 79,86 m, até o "
             "vértice 4, ponto inicial da descrição deste perímetro.",
             "As coordenadas aqui descritas são planas locais, com origem no vértice 4, e os azimutes, as "
             "distâncias, a área e o perímetro foram calculados a partir delas.",
             "Os vértices são os da poligonal calculada, sem ajuste: o erro de fechamento de 0,1124 m fica no lado "
             "entre os vértices 3 e 4.",
             "",
             "",
             "________________________________________",
         }},
        {"adjusted, in UTM, the whole header",
         {.header = kFullHeader,
          .ring = {.startEast = 500000, .startNorth = 7400000, .adjusted = true},
          .coordinateReference = "SIRGAS 2000, UTM fuso 23 S"},
         {
             "Memorial Descritivo",
             "Imóvel: Sítio Boa Vista",
             "Proprietário: Maria Souza",
             "Município/UF: Campinas/SP",
             "Comarca: Campinas",
             "Matrícula: 12.345",
             "Código INCRA (SNCR/CCIR): 950.123.456.789-0",
             "Responsável técnico: José Pereira",
             "Conselho (CREA/CFT) e registro: CREA-SP 5061234567",
             "Imóvel Sítio Boa Vista com área de 0,8000 ha (8.000,15 m²) e perímetro de 360,01 m.",
             "",
             "Descrição do perímetro",
             "Inicia-se a descrição deste perímetro no vértice 4, de coordenadas N 7.400.000,00 m e E 500.000,00 m;",
             "deste, segue confrontando com Vizinho 1, com azimute de 45°31'07\" e distância de 99,99 m, até o "
             "vértice 1, de coordenadas N 7.400.070,06 m e E 500.071,34 m;",
             "deste, segue confrontando com Vizinho 2, com azimute de 135°21'34\" e distância de 80,02 m, até o "
             "vértice 2, de coordenadas N 7.400.013,12 m e E 500.127,57 m;",
             "deste, segue confrontando com Vizinho 3, com azimute de 225°34'15\" e distância de 100,07 m, até o "
             "vértice 3, de coordenadas N 7.399.943,07 m e E 500.056,11 m;",
             "deste, segue confrontando com Vizinho 4, com azimute de 315°24'56\" e distância de 79,93 m, até o "
             "vértice 4, ponto inicial da descrição deste perímetro.",
             "As coordenadas aqui descritas estão referenciadas a SIRGAS 2000, UTM fuso 23 S, e os azimutes, as "
             "distâncias, a área e o perímetro foram calculados a partir delas.",
             "Os vértices são os da poligonal ajustada pela compensação proporcional às distâncias, que distribui "
             "entre os lados o erro de fechamento de 0,1124 m.",
             "Campinas, 3 de março de 2025.",
             "",
             "",
             "________________________________________",
             "José Pereira",
             "CREA-SP 5061234567",
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(MemorialText(WorkedTable(), c.options)), c.lines) << c.name;
    }
}

// A start point away from 0, 0 without a system: plane coordinates, and where
// the start point is; the place or the date alone; a signer without a council.
TEST(MemorialText, CoordinatesWithoutSystemAndPartialHeader) {
    const std::string text = MemorialText(
        WorkedTable(), {.header = {.technician = "José Pereira", .date = "3 de março de 2025"},
                        .ring = {.startEast = 500000, .startNorth = 7400000}});
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 7u) << text;
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "As coordenadas aqui descritas são planas, sem sistema de referência indicado, com o vértice "
                        "4 em N 7.400.000,00 m e E 500.000,00 m, e os azimutes, as distâncias, a área e o perímetro "
                        "foram calculados a partir delas.",
                        "Os vértices são os da poligonal calculada, sem ajuste: o erro de fechamento de 0,1124 m fica "
                        "no lado entre os vértices 3 e 4.",
                        "3 de março de 2025.", "", "", "________________________________________", "José Pereira"}))
        << text;
    EXPECT_NE(text.find("\nResponsável técnico: José Pereira\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Conselho"), std::string::npos) << text;
}

// The worked traverse typed the other way round: the same legs backwards,
// each with its own neighbour, each point keeping its name. The compass rule
// gives the same adjusted vertices whichever way the traverse runs, so the
// clockwise memorial is the worked one word for word, from the start point
// or from the northernmost vertex.
table::StringGrid CounterClockwiseWorkedTable() {
    table::StringGrid grid =
        TableOf({{"135.2530", "79.95"}, {"45.3510", "100.05"}, {"315.2040", "80.00"}, {"225.3015", "100.00"}});
    const char* names[] = {"3", "2", "1", "4"};
    const char* neighbours[] = {"Vizinho 4", "Vizinho 3", "Vizinho 2", "Vizinho 1"};
    for (int row = 1; row <= 4; ++row) {
        grid.SetCell(table::kPoint, row, names[row - 1]);
        grid.SetCell(table::kNeighbour, row, neighbours[row - 1]);
    }
    return grid;
}

TEST(MemorialText, CounterClockwiseTableIsDescribedClockwise) {
    const table::StringGrid counterClockwise = CounterClockwiseWorkedTable();
    ASSERT_FALSE(ComputeClosure(counterClockwise).clockwise);
    for (const RingStart start : {RingStart::FirstVertex, RingStart::Northernmost}) {
        const MemorialOptions options{.ring = {.adjusted = true, .start = start}};
        EXPECT_EQ(Lines(MemorialText(counterClockwise, options)), Lines(MemorialText(WorkedTable(), options)));
    }
    // Without the adjustment the table's last leg, from 1 to 4, takes the misclosure.
    const std::string computed = MemorialText(counterClockwise, {});
    EXPECT_NE(computed.find("o erro de fechamento de 0,1124 m fica no lado entre os vértices 1 e 4.\n"),
              std::string::npos)
        << computed;
    EXPECT_EQ(Names(DescribedRing(ComputeClosure(counterClockwise), false, RingStart::FirstVertex)),
              (std::vector<std::string>{"4", "1", "2", "3", "4"}));
}

TEST(MemorialText, NorthernmostStart) {
    struct Case {
        const char* name;
        table::StringGrid grid;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // Vertex 1 (N 70,06) is the northernmost of the worked traverse.
        {"worked", WorkedTable(), {"1", "2", "3", "4", "1"}},
        // A counter-clockwise square whose vertices 2 (E 10) and 3 (E 0) share
        // the greatest N: 2 comes first in the table, and the ring runs
        // clockwise from it.
        {"tie, reversed",
         TableOf({{"90", "10"}, {"0", "10"}, {"270", "10"}, {"180", "10"}}),
         {"2", "1", "4", "3", "2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(DescribedRing(ComputeClosure(c.grid), true, RingStart::Northernmost)), c.names) << c.name;
    }
    const std::vector<std::string> lines =
        Lines(MemorialText(WorkedTable(), {.ring = {.adjusted = true, .start = RingStart::Northernmost}}));
    const std::vector<std::string> expected = {
        "Inicia-se a descrição deste perímetro no vértice 1, de coordenadas N 70,06 m e E 71,34 m;",
        "deste, segue confrontando com Vizinho 2, com azimute de 135°21'34\" e distância de 80,02 m, até o "
        "vértice 2, de coordenadas N 13,12 m e E 127,57 m;",
        "deste, segue confrontando com Vizinho 3, com azimute de 225°34'15\" e distância de 100,07 m, até o "
        "vértice 3, de coordenadas N -56,93 m e E 56,11 m;",
        "deste, segue confrontando com Vizinho 4, com azimute de 315°24'56\" e distância de 79,93 m, até o "
        "vértice 4, de coordenadas N 0,00 m e E 0,00 m;",
        "deste, segue confrontando com Vizinho 1, com azimute de 45°31'07\" e distância de 99,99 m, até o "
        "vértice 1, ponto inicial da descrição deste perímetro.",
        // The origin is still the start point of the traverse.
        "As coordenadas aqui descritas são planas locais, com origem no vértice 4, e os azimutes, as distâncias, a "
        "área e o perímetro foram calculados a partir delas.",
    };
    ASSERT_GE(lines.size(), 4 + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 4 + expected.size()), expected);
}

// A leg names its neighbour when it has one that the leg before it lacks.
TEST(MemorialText, NeighboursNamedWhenTheyChange) {
    struct Case {
        std::vector<std::string> neighbours;  // of the square's four legs, in order
        std::vector<std::string> named;       // what each leg's line says of it
    };
    const Case cases[] = {
        {{"A", "A", "B", "B"}, {"A", "", "B", ""}},
        {{"A", "", "A", "A"}, {"A", "", "A", ""}},
        {{"", "", "C", "A"}, {"", "", "C", "A"}},
        {{"A", "B", "A", "A"}, {"A", "B", "A", ""}},
    };
    for (const Case& c : cases) {
        table::StringGrid grid = TableOf({{"90", "10"}, {"180", "10"}, {"270", "10"}, {"0", "10"}});
        for (int row = 1; row <= 4; ++row) grid.SetCell(table::kNeighbour, row, c.neighbours[row - 1]);
        const std::vector<std::string> legs = LegLines(MemorialText(grid, {}));
        ASSERT_EQ(legs.size(), 4u);
        for (size_t i = 0; i < legs.size(); ++i) {
            const std::string opening = c.named[i].empty()
                                            ? "deste, segue com azimute"
                                            : "deste, segue confrontando com " + c.named[i] + ", com azimute";
            EXPECT_TRUE(legs[i].starts_with(opening)) << legs[i] << "\nnot " << opening;
        }
    }
}

TEST(DescribedRing, EmptyNamesNumberedByTheirLeg) {
    // Point 1 unnamed is V1; V3 is taken by the second point, so the third is
    // V3'; the start point, named by the last leg, is V4.
    table::StringGrid grid = TableOf({{"90", "10"}, {"180", "10"}, {"270", "10"}, {"0", "10"}});
    const char* names[] = {"", "V3", "", ""};
    for (int row = 1; row <= 4; ++row) grid.SetCell(table::kPoint, row, names[row - 1]);
    EXPECT_EQ(Names(DescribedRing(ComputeClosure(grid), false, RingStart::FirstVertex)),
              (std::vector<std::string>{"V4", "V1", "V3", "V3'", "V4"}));
}

// The vertices as printed, each leg's azimuth and distance from them, and no
// ring without legs.
TEST(DescribedRing, PrintedCoordinates) {
    const std::vector<Vertex> ring = DescribedRing(ComputeClosure(WorkedTable(), 500000, 7400000), false,
                                                   RingStart::FirstVertex);
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring[1].east, 500071.33L);
    EXPECT_EQ(ring[1].north, 7400070.09L);
    EXPECT_EQ(ring[4].east, 500000);
    EXPECT_EQ(ring[4].neighbour, "Vizinho 4");
    EXPECT_EQ(FormatBrazilian(ring[4].distance, 2), "79,86");
    EXPECT_TRUE(DescribedRing(ComputeClosure(table::NewTraverseTable()), false, RingStart::FirstVertex).empty());
}

TEST(MemorialText, NoLegsAndBadDistance) {
    EXPECT_EQ(MemorialText(table::NewTraverseTable(), {.header = kFullHeader}),
              "Memorial Descritivo\nSem lados na tabela\n");
    EXPECT_EQ(MemorialText(TableOf({{"90", "10"}, {"270", "10"}}), {}),
              "Memorial Descritivo\nA tabela tem 2 lados: um perímetro precisa de pelo menos três.\n");
    const std::string oneLeg = VertexListText(TableOf({{"90", "10"}}), {});
    EXPECT_EQ(std::count(oneLeg.begin(), oneLeg.end(), '\n'), 1);  // the caption row alone
    EXPECT_THROW(MemorialText(TableOf({{"90", "10"}, {"180", "dez"}}), {}), geometry::ConversionError);
}

}  // namespace
}  // namespace memorial
