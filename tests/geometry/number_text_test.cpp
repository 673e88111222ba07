#include "geometry/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace geometry {
namespace {

struct ParseCase {
    std::string text;
    Extended expected;
};

class ParseNumberAccepts : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberAccepts, ReadsTheValue) {
    EXPECT_EQ(ParseNumber(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Forms, ParseNumberAccepts, testing::Values(
    ParseCase{"0", 0}, ParseCase{"45.3015", 45.3015L}, ParseCase{"  12.5  ", 12.5L},
    ParseCase{"+3", 3}, ParseCase{"-2.5", -2.5L}, ParseCase{".5", 0.5L}, ParseCase{"5.", 5},
    ParseCase{".", 0}, ParseCase{"-.", 0}, ParseCase{".e5", 0}, ParseCase{"1e3", 1000},
    ParseCase{"1E-2", 0.01L}, ParseCase{"2.5e+1", 25}, ParseCase{"4.53015E1", 45.3015L},
    ParseCase{"0.1", 0.1L}, ParseCase{"-0", 0}, ParseCase{"007", 7},
    // Below the extended range the value is simply zero; only overflow is an error.
    ParseCase{"1e-5000", 0}, ParseCase{"0e99999999999", 0}));

class ParseNumberRejects : public testing::TestWithParam<std::string> {};

TEST_P(ParseNumberRejects, WithTheTextInTheMessage) {
    const std::string& text = GetParam();
    try {
        ParseNumber(text);
        FAIL() << '"' << text << "\" was read as a number";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid floating point value");
    }
}

INSTANTIATE_TEST_SUITE_P(NoNumbers, ParseNumberRejects, testing::Values(
    "", " ", "+", "-", "1,5", "45,3015", "1\t", "\t1", "abc", "1e", "1e+", "e5", "1.2.3", "0x10",
    "inf", "nan", "--1", "1 2", "1e5000", "-1e5000", "1.5E3x"));

TEST(ParseNumber, ConversionErrorIsARuntimeError) {
    EXPECT_THROW(ParseNumber("x"), std::runtime_error);
    EXPECT_THROW(ParseNumber(std::string("1\0", 2)), ConversionError);  // an embedded NUL is no blank
}

struct FixedCase {
    Extended value;
    int precision;
    int decimals;
    std::string expected;
};

class FormatFixedWrites : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedWrites, TheText) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rounding, FormatFixedWrites, testing::Values(
    // Rounding is decided on the 18-digit decimal form, half away from zero.
    FixedCase{2.675L, 15, 2, "2.68"}, FixedCase{0.0005L, 15, 3, "0.001"},
    FixedCase{0.6L, 15, 0, "1"}, FixedCase{0.4L, 15, 0, "0"},
    FixedCase{-0.00004L, 15, 4, "0.0000"}, FixedCase{-0.00006L, 15, 4, "-0.0001"},
    FixedCase{-0.000006L, 15, 4, "0.0000"}, FixedCase{99.9996L, 15, 3, "100.000"},
    FixedCase{123.456789L, 15, 3, "123.457"}, FixedCase{123.456789L, 15, 5, "123.45679"},
    FixedCase{-2.5L, 15, 3, "-2.500"}, FixedCase{1000, 15, 3, "1000.000"},
    FixedCase{0.012345L, 15, 4, "0.0123"}, FixedCase{0, 15, 0, "0"}, FixedCase{0, 18, 4, "0.0000"},
    FixedCase{-0.0L, 15, 2, "0.00"}, FixedCase{1234567.123456L, 15, 5, "1234567.12346"},
    FixedCase{45.3L, 18, 18, "45.300000000000000000"},
    FixedCase{0.0001L, 18, 18, "0.000100000000000000"},
    FixedCase{1.0L / 3, 18, 18, "0.333333333333333333"}));

INSTANTIATE_TEST_SUITE_P(ExponentForm, FormatFixedWrites, testing::Values(
    FixedCase{12345678901234567.0L, 15, 0, "1.23456789012346E16"},
    FixedCase{-12345678901234567.0L, 15, 3, "-1.23456789012346E16"},
    FixedCase{1e20L, 18, 4, "1E20"}, FixedCase{999999999999999.9L, 15, 0, "1E15"},
    // Precision is limited to 2..18 and decimals to 18.
    FixedCase{123.456L, 1, 2, "1.2E2"}, FixedCase{1.5L, 40, 20, "1.500000000000000000"}));

struct GeneralCase {
    Extended value;
    std::string expected;
};

class FormatGeneralWrites : public testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneralWrites, TheShortestText) {
    EXPECT_EQ(FormatGeneral(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatGeneralWrites, testing::Values(
    GeneralCase{1234.5L, "1234.5"}, GeneralCase{12.30L, "12.3"}, GeneralCase{0.0001L, "0.0001"},
    GeneralCase{0.00001L, "1E-5"}, GeneralCase{-0.000012345L, "-1.2345E-5"},
    GeneralCase{1.0L / 3, "0.333333333333333"}, GeneralCase{2.0L / 3, "0.666666666666667"},
    GeneralCase{1e15L, "1E15"}, GeneralCase{123456789012345.0L, "123456789012345"},
    GeneralCase{123456789012345678.0L, "1.23456789012346E17"}, GeneralCase{0, "0"},
    GeneralCase{-0.0L, "0"}, GeneralCase{-2.5L, "-2.5"}, GeneralCase{100, "100"},
    GeneralCase{999999999999999.9L, "1E15"}, GeneralCase{70.710678118654752440L, "70.7106781186548"}));

TEST(ParseWholeNumber, LeadingBlanksAndASignOnly) {
    EXPECT_EQ(ParseWholeNumber("500"), 500);
    EXPECT_EQ(ParseWholeNumber("  -100"), -100);
    EXPECT_EQ(ParseWholeNumber("+15"), 15);
    EXPECT_EQ(ParseWholeNumber("-2147483648"), std::numeric_limits<std::int32_t>::min());
    for (const char* text : {"", " ", "-", "250 ", "2.", "1.5", "abc", "1e3", "\t5", "2147483648", "99999999999"}) {
        EXPECT_EQ(ParseWholeNumber(text), std::nullopt) << text;
    }
}

TEST(NumberText, NonFiniteValuesAreWrittenWithoutFailing) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    EXPECT_EQ(FormatGeneral(inf), "INF");
    EXPECT_EQ(FormatFixed(-inf, 15, 3), "-INF");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<Extended>::quiet_NaN()), "NAN");
}

}  // namespace
}  // namespace geometry
