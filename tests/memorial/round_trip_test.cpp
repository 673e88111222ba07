// The memorial the program writes reads back into the legs it describes:
// names, neighbours, azimuths, distances and coordinates, for many tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "geometry/brazilian.h"
#include "memorial/writer.h"
#include "memorial/reader.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "table/traverse.h"

namespace memorial {
namespace {

// Neighbours as deeds name them: numbers, accents, commas and parentheses.
const char* const kNeighbours[] = {
    "Lote 12 (Açude São José)",     "Rua Sete de Setembro", "Fazenda Boa Esperança, matrícula 1.234",
    "Estrada Municipal CAS-010",    "Córrego do Sítio",     "Espólio de João Antônio",
    "Faixa de domínio da SP-340",
};

// A ring of `legs` legs around a centre, either way round, with wobbling
// lengths, names that are sometimes empty and neighbours that run on for a
// few legs.
table::StringGrid RandomTable(std::mt19937& random, int legs, bool clockwise) {
    std::uniform_real_distribution<double> wobble(0.6, 1.4);
    std::uniform_int_distribution<int> chance(0, 9);
    table::StringGrid grid = table::NewTraverseTable();
    grid.SetRowCount(legs + 2);
    std::vector<double> east(legs + 1), north(legs + 1);
    const double radius = 50 + 400 * wobble(random);
    for (int i = 0; i <= legs; ++i) {
        const double angle = (clockwise ? 2 : -2) * std::numbers::pi * (i % legs) / legs;
        const double r = i % legs == 0 ? radius : radius * wobble(random);
        east[i] = r * std::sin(angle);
        north[i] = r * std::cos(angle) - radius;  // the start at 0, 0
    }
    int neighbour = 0;
    for (int i = 1; i <= legs; ++i) {
        const double dE = east[i] - east[i - 1], dN = north[i] - north[i - 1];
        double azimuth = std::atan2(dE, dN) * 180 / std::numbers::pi;
        if (azimuth < 0) azimuth += 360;
        if (chance(random) < 3) ++neighbour;
        grid.SetCell(table::kPoint, i, chance(random) == 0 ? "" : "P-" + std::to_string(i));
        grid.SetCell(table::kDistance, i, geometry::FormatFixed(std::hypot(dE, dN), 18, 3));
        grid.SetCell(table::kAzimuth, i, geometry::DegreesToDms(azimuth, geometry::kWholeSeconds));
        grid.SetCell(table::kNeighbour, i, kNeighbours[neighbour % std::size(kNeighbours)]);
    }
    return grid;
}

// The ring as written: 2-decimal coordinates, whole-second azimuths and
// 2-decimal distances, which is what the text can give back.
void ExpectReadAsWritten(const table::StringGrid& grid, const memorial::MemorialOptions& options) {
    const std::string text = memorial::MemorialText(grid, options);
    const closure::Closure computed = closure::ComputeClosure(grid, options.ring.startEast, options.ring.startNorth);
    const std::vector<closure::Vertex> ring = memorial::DescribedRing(computed, options.ring.adjusted, options.ring.start);
    const Memorial read = ReadMemorial(text);
    ASSERT_TRUE(read.unread.empty()) << SpanText(text, read.unread.front().span) << "\n" << text;
    ASSERT_EQ(read.legs.size() + 1, ring.size()) << text;
    EXPECT_EQ(read.start.name, ring.front().name);
    ASSERT_TRUE(read.start.coordinates.has_value());
    EXPECT_NEAR(read.start.coordinates->east, ring.front().east, 0.005L);
    for (size_t i = 0; i < read.legs.size(); ++i) {
        const Leg& leg = read.legs[i];
        const closure::Vertex& end = ring[i + 1];
        SCOPED_TRACE("leg " + std::to_string(i + 1));
        EXPECT_EQ(leg.from, ring[i].name);
        EXPECT_EQ(leg.to, end.name);
        EXPECT_EQ(leg.neighbour, end.neighbour);
        EXPECT_EQ(leg.direction.kind, DirectionKind::Azimuth);
        EXPECT_EQ(geometry::AzimuthText(leg.direction.degrees), geometry::AzimuthText(end.azimuth));
        EXPECT_EQ(geometry::FormatBrazilian(leg.distance, 2), geometry::FormatBrazilian(end.distance, 2));
        if (i + 1 < read.legs.size()) {  // the last leg ends at the start, whose coordinates were given
            ASSERT_TRUE(leg.toCoordinates.has_value());
            EXPECT_EQ(geometry::FormatBrazilian(leg.toCoordinates->east, 2), geometry::FormatBrazilian(end.east, 2));
            EXPECT_EQ(geometry::FormatBrazilian(leg.toCoordinates->north, 2), geometry::FormatBrazilian(end.north, 2));
        }
    }
    ASSERT_TRUE(read.area.has_value());
}

TEST(WrittenMemorial, ReadsBackIntoTheLegsItDescribes) {
    std::mt19937 random(20261218);
    const report::MemorialHeader header{.property = "Sítio Boa Vista", .owner = "José da Silva",
                                         .municipality = "Campinas/SP", .technician = "Ana Lima",
                                         .council = "CREA-SP 5061234567", .place = "Campinas",
                                         .date = "18 de dezembro de 2026"};
    for (int table = 0; table < 60; ++table) {
        SCOPED_TRACE("table " + std::to_string(table));
        const table::StringGrid grid = RandomTable(random, 3 + table % 37, table % 7 != 0);
        const bool utm = table % 2 == 0;
        memorial::MemorialOptions options{.header = table % 3 == 0 ? header : report::MemorialHeader{},
                                         .ring = {.startEast = utm ? 512541.226L : 0,
                                                  .startNorth = utm ? 7928943.952L : 0,
                                                  .adjusted = table % 4 < 2,
                                                  .start = table % 5 == 0 ? memorial::RingStart::Northernmost
                                                                          : memorial::RingStart::FirstVertex},
                                         .coordinateReference = utm ? "SIRGAS 2000, UTM fuso 23 S" : ""};
        ExpectReadAsWritten(grid, options);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace memorial
