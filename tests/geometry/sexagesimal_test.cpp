#include "geometry/sexagesimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "tests/expect_extended.h"

namespace geometry {
namespace {

constexpr Extended Dms(Extended degrees, Extended minutes, Extended seconds) {
    return degrees + minutes / 60 + seconds / 3600;
}

// Results agree with the exact value to within a few units of the last place.
void ExpectDegrees(Extended actual, Extended expected, const std::string& context) {
    const Extended tolerance = 8 * std::numeric_limits<Extended>::epsilon() *
                               std::fmax(Extended{1}, std::fabs(expected));
    EXPECT_TRUE(testing_extended::Near(actual, expected, tolerance)) << context;
}

struct ReadCase {
    std::string text;
    Extended degrees;
};

class DmsToDegreesReads : public testing::TestWithParam<ReadCase> {};

TEST_P(DmsToDegreesReads, TheAngle) {
    ExpectDegrees(DmsToDegrees(GetParam().text), GetParam().degrees, '"' + GetParam().text + '"');
}

INSTANTIATE_TEST_SUITE_P(Texts, DmsToDegreesReads, testing::Values(
    ReadCase{"45.3015", Dms(45, 30, 15)}, ReadCase{"45.3", 45.5L}, ReadCase{"45.31", Dms(45, 31, 0)},
    ReadCase{"45.305", Dms(45, 30, 50)}, ReadCase{"45", 45}, ReadCase{"0.0001", 1.0L / 3600},
    ReadCase{"-0.3", -0.5L}, ReadCase{" 45.3015 ", Dms(45, 30, 15)},
    ReadCase{"4.53015E1", Dms(45, 30, 15)}, ReadCase{".3015", Dms(0, 30, 15)},
    ReadCase{"45.301512", Dms(45, 30, 15.12L)}, ReadCase{"-45.3015", -Dms(45, 30, 15)},
    // Minutes and seconds of 60 or more add up.
    ReadCase{"45.7000", Dms(45, 70, 0)}, ReadCase{"45.3075", Dms(45, 30, 75)},
    ReadCase{"359.5959", Dms(359, 59, 59)},
    // Texts that are no number read as 0.
    ReadCase{"45,3015", 0}, ReadCase{"abc", 0}, ReadCase{"", 0}, ReadCase{"-0", 0},
    ReadCase{"\t45", 0}, ReadCase{"1e5000", 0},
    // Four or more integer digits keep their minutes and seconds in the decimals.
    ReadCase{"1234.5678", Dms(1234, 56, 78)}, ReadCase{"-12345.0130", -Dms(12345, 1, 30)},
    ReadCase{"1e20", 1e20L}));

struct WriteCase {
    Extended degrees;
    std::string text;
};

class DegreesToDmsWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(DegreesToDmsWrites, FourDecimals) {
    EXPECT_EQ(DegreesToDms(GetParam().degrees, kWholeSeconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, DegreesToDmsWrites, testing::Values(
    WriteCase{Dms(45, 30, 15), "45.3015"}, WriteCase{Dms(45, 29, 59.6L), "45.3000"},
    WriteCase{Dms(45, 59, 59.6L), "46.0000"}, WriteCase{10.016525L, "10.0059"},
    WriteCase{Dms(10, 0, 14.5L), "10.0015"}, WriteCase{Dms(359, 59, 59.5L), "360.0000"},
    WriteCase{0, "0.0000"}, WriteCase{-Dms(45, 30, 15), "-45.3015"},
    WriteCase{-0.4L / 3600, "0.0000"}, WriteCase{-0.6L / 3600, "-0.0001"},
    WriteCase{Dms(7, 5, 0), "7.0500"}, WriteCase{Dms(123, 27, 24), "123.2724"},
    WriteCase{370, "370.0000"}, WriteCase{-Dms(0, 0, 59.6L), "-0.0100"}));

// The count of decimals is named at the call: a bare number, in either place, does not compile.
static_assert(!std::is_invocable_v<decltype(&DegreesToDms), Extended, int>);
static_assert(!std::is_invocable_v<decltype(&DegreesToDms), int, Extended>);
static_assert(std::is_invocable_v<decltype(&DegreesToDms), Extended, Decimals>);

TEST(DegreesToDms, MoreDecimalsKeepTheFractionOfTheSecond) {
    EXPECT_EQ(DegreesToDms(Dms(45, 30, 15.12L), Decimals(6)), "45.301512");
    EXPECT_EQ(DegreesToDms(Dms(45, 30, 59.7L), Decimals(6)), "45.305970");  // no carry below 59.9999 s
}

std::string TwoDigits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

std::string DmsText(bool negative, int degrees, int minutes, int seconds) {
    return (negative ? "-" : "") + std::to_string(degrees) + "." + TwoDigits(minutes) + TwoDigits(seconds);
}

constexpr int kSweptDegrees[] = {0, 1, 45, 89, 179, 359};

TEST(DmsRoundTrip, EveryMinuteAndSecondTextComesBack) {
    for (bool negative : {false, true}) {
        for (int degrees : kSweptDegrees) {
            for (int minutes = 0; minutes < 60; ++minutes) {
                for (int seconds = 0; seconds < 60; ++seconds) {
                    const std::string text = DmsText(negative, degrees, minutes, seconds);
                    const bool zero = degrees == 0 && minutes == 0 && seconds == 0;
                    const std::string expected = zero ? "0.0000" : text;
                    ASSERT_EQ(DegreesToDms(DmsToDegrees(text), kWholeSeconds), expected) << text;
                }
            }
        }
    }
}

TEST(DmsRoundTrip, DegreesComeBackRoundedToTheWholeSecond) {
    // Fractions of a second on both sides of the half; halves go up in magnitude.
    const Extended fractions[] = {0.1L, 0.3L, 0.49L, 0.5L, 0.51L, 0.7L, 0.9L};
    for (bool negative : {false, true}) {
        for (int degrees : kSweptDegrees) {
            for (int minutes = 0; minutes < 60; minutes += 7) {
                for (int seconds = 0; seconds < 59; seconds += 3) {
                    for (Extended fraction : fractions) {
                        const Extended sign = negative ? -1 : 1;
                        const Extended value = sign * Dms(degrees, minutes, seconds + fraction);
                        const Extended rounded = sign * Dms(degrees, minutes, seconds + (fraction >= 0.5L ? 1 : 0));
                        ExpectDegrees(DmsToDegrees(DegreesToDms(value, kWholeSeconds)), rounded,
                                      DmsText(negative, degrees, minutes, seconds));
                    }
                }
            }
        }
    }
}

TEST(DmsRoundTrip, SecondsJustBelowTheHalfBeforeAMinuteAlreadyCarry) {
    EXPECT_EQ(DegreesToDms(Dms(10, 20, 59.499995L), kWholeSeconds), "10.2100");
    EXPECT_EQ(DegreesToDms(Dms(10, 20, 59.49998L), kWholeSeconds), "10.2059");
    EXPECT_EQ(DegreesToDms(Dms(10, 59, 59.499995L), kWholeSeconds), "11.0000");
}

}  // namespace
}  // namespace geometry
