#include "geometry/directions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/expect_extended.h"

namespace geometry {
namespace {

constexpr Extended k45_3015 = 45 + 30.0L / 60 + 15.0L / 3600;

void ExpectDegrees(Extended actual, Extended expected, const std::string& context) {
    EXPECT_TRUE(testing_extended::Near(actual, expected, 1e-15L)) << context;
}

struct BearingCase {
    Extended azimuth;
    std::string bearing;
};

class AzimuthToBearingWrites : public testing::TestWithParam<BearingCase> {};

TEST_P(AzimuthToBearingWrites, AngleAndQuadrant) {
    EXPECT_EQ(AzimuthToBearing(GetParam().azimuth), GetParam().bearing);
}

INSTANTIATE_TEST_SUITE_P(Quadrants, AzimuthToBearingWrites, testing::Values(
    BearingCase{k45_3015, "45.3015NE"}, BearingCase{135.5L, "44.3000SE"},
    BearingCase{200.25L, "20.1500SO"}, BearingCase{315, "45.0000NO"},
    // Each boundary belongs to the quadrant below it.
    BearingCase{0, "0.0000NE"}, BearingCase{90, "90.0000NE"}, BearingCase{180, "0.0000SE"},
    BearingCase{270, "90.0000SO"}, BearingCase{360, "0.0000NO"},
    // Written to whole seconds.
    BearingCase{89 + 59.0L / 60 + 59.6L / 3600, "90.0000NE"},
    BearingCase{359 + 59.0L / 60 + 59.6L / 3600, "0.0000NO"},
    // Above 360 the angle turns negative; below 0 whole turns are added first.
    BearingCase{370, "-10.0000NO"}, BearingCase{-30, "30.0000NO"}, BearingCase{-360, "0.0000NE"},
    BearingCase{-390, "30.0000NO"}, BearingCase{-200, "20.0000SE"}));

struct AzimuthCase {
    std::string bearing;
    Extended azimuth;
};

class BearingToAzimuthReads : public testing::TestWithParam<AzimuthCase> {};

TEST_P(BearingToAzimuthReads, TheAzimuth) {
    ExpectDegrees(BearingToAzimuth(GetParam().bearing), GetParam().azimuth, GetParam().bearing);
}

INSTANTIATE_TEST_SUITE_P(Texts, BearingToAzimuthReads, testing::Values(
    AzimuthCase{"45.3015NE", k45_3015}, AzimuthCase{"44.3000se", 135.5L},
    AzimuthCase{"20.1500SW", 200.25L}, AzimuthCase{"20.1500SO", 200.25L},
    AzimuthCase{"45.0000NW", 315}, AzimuthCase{"45.0000NO", 315}, AzimuthCase{"45.0000Nw", 315},
    AzimuthCase{"45.3015XY", k45_3015}, AzimuthCase{"45.3015 NE", k45_3015},
    AzimuthCase{"0.0000NO", 360}, AzimuthCase{"0.0000NE", 0}, AzimuthCase{"0.0000SE", 180},
    AzimuthCase{"90.0000SO", 270}, AzimuthCase{"", 0}, AzimuthCase{"NE", 0}, AzimuthCase{"N", 0},
    AzimuthCase{"NO", 360}, AzimuthCase{"SE", 180}, AzimuthCase{"abcSO", 180},
    AzimuthCase{"200.0000SE", -20}));

struct DeflectionCase {
    Extended azimuth;
    Extended previous;
    std::string text;
};

class DeflectionTextWrites : public testing::TestWithParam<DeflectionCase> {};

TEST_P(DeflectionTextWrites, TheShortTurn) {
    EXPECT_EQ(DeflectionText(GetParam().azimuth, GetParam().previous), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Turns, DeflectionTextWrites, testing::Values(
    DeflectionCase{90, 0, "90.0000D"}, DeflectionCase{0, 90, "90.0000E"},
    DeflectionCase{10, 350, "20.0000D"}, DeflectionCase{350, 10, "20.0000E"},
    DeflectionCase{180, 0, "180.0000D"}, DeflectionCase{0, 180, "180.0000E"},
    DeflectionCase{180.5L, 0, "179.3000E"}, DeflectionCase{45, 45, "0.0000D"},
    DeflectionCase{300, 0, "60.0000E"}));

struct BetweenCase {
    Extended north1, east1, north2, east2;
    Extended azimuth;
};

class AzimuthBetweenPoints : public testing::TestWithParam<BetweenCase> {};

TEST_P(AzimuthBetweenPoints, FollowsTheSigns) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(AzimuthBetween(c.north1, c.east1, c.north2, c.east2), c.azimuth);
}

INSTANTIATE_TEST_SUITE_P(Directions, AzimuthBetweenPoints, testing::Values(
    BetweenCase{0, 0, 10, 10, 45}, BetweenCase{0, 0, -10, 10, 135}, BetweenCase{0, 0, -10, -10, 225},
    BetweenCase{0, 0, 10, -10, 315}, BetweenCase{0, 0, 10, 0, 0}, BetweenCase{0, 0, -10, 0, 180},
    BetweenCase{0, 0, 0, 10, 90}, BetweenCase{0, 0, 0, -10, 270}, BetweenCase{5, 5, 5, 5, 0},
    BetweenCase{100, 200, 110, 210, 45}));

TEST(AzimuthBetween, OffTheAxesInExtendedPrecision) {
    // From (0, 0) to north 1, east sqrt(3): 60 degrees.
    ExpectDegrees(AzimuthBetween(0, 0, 1, std::sqrt(3.0L)), 60, "60");
    ExpectDegrees(AzimuthBetween(0, 0, -1, -std::sqrt(3.0L)), 240, "240");
}

TEST(DistanceBetween, IsThePlaneDistance) {
    EXPECT_EQ(DistanceBetween(0, 0, 3, 4), 5);
    EXPECT_EQ(DistanceBetween(1, 2, -2, -2), 5);
    EXPECT_EQ(DistanceBetween(7, 7, 7, 7), 0);
}

}  // namespace
}  // namespace geometry
