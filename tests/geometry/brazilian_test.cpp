#include "geometry/brazilian.h"

#include <gtest/gtest.h>

#include <optional>

namespace geometry {
namespace {

TEST(FormatBrazilian, Cases) {
    struct Case {
        Extended value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {7994.794284L, 2, "7.994,79"},
        {0.79947943L, 4, "0,7995"},
        {2.675L, 2, "2,68"},  // half away from zero, on the decimal form
        {-2.675L, 2, "-2,68"},
        {0.125L, 2, "0,13"},
        {999.995L, 2, "1.000,00"},  // the carry reaches a new group
        {1234567.891L, 3, "1.234.567,891"},
        {-1234567, 0, "-1.234.567"},
        {999, 0, "999"},
        {1000, 0, "1.000"},
        {100000, 0, "100.000"},
        {-0.02L, 2, "-0,02"},
        {-0.004L, 2, "0,00"},  // rounds to zero: no sign
        {-0.0001L, 2, "0,00"},
        {-0.0L, 3, "0,000"},
        {0, 2, "0,00"},
        {3202, 0, "3.202"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatBrazilian(c.value, c.decimals), c.text) << c.text;
    }
}

TEST(ParseBrazilian, Cases) {
    struct Case {
        const char* text;
        std::optional<Extended> value;
    };
    const Case cases[] = {
        {"7.400.070,06", 7400070.06L}, {"7400070,06", 7400070.06L}, {"7400070.06", 7400070.06L},
        {" -12,5 ", -12.5L},           {"0", 0},                     {"1,2,3", std::nullopt},
        {"", std::nullopt},            {"   ", std::nullopt},         {"12 m", std::nullopt},
        {"abc", std::nullopt},         {"3.000", 3000},              {"-1.234.567", -1234567},
        {"12.5", 12.5L},               {"1.2345", 1.2345L},           {"1234.567", 1234.567L},
        {".500", 0.5L},                {"1.234.56", std::nullopt},    {"0.050", 0.05L},
        {"-0.001", -0.001L},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseBrazilian(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadBrazilianNumber, TheWaysBrazilianTextsWriteNumbers) {
    struct Case {
        const char* text;
        std::optional<BrazilianNumber> number;
    };
    const Case cases[] = {
        {"110,54", BrazilianNumber{110.54L}},
        {"1.517,75", BrazilianNumber{1517.75L}},
        {"7.749.936,42", BrazilianNumber{7749936.42L}},
        {"110.54", BrazilianNumber{110.54L}},
        {"1.517", BrazilianNumber{1517, true}},  // or 1,517: said
        {"1.234.567", BrazilianNumber{1234567}},
        {"0.500", BrazilianNumber{0.5L}},
        {"1234.567", BrazilianNumber{1234.567L}},
        {"512,541.226", BrazilianNumber{512541.226L}},
        {"06", BrazilianNumber{6}},
        {"-12,5", BrazilianNumber{-12.5L}},
        {"1.51,75", std::nullopt},
        {"1.5170,75", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,234,5", std::nullopt},
        {"1.234.56", std::nullopt},
        {"12,", std::nullopt},
        {",5", std::nullopt},
        {"1e5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadBrazilianNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(AzimuthText, WholeSecondsWithCarry) {
    EXPECT_EQ(AzimuthText(349.37685L), "349°22'37\"");
    EXPECT_EQ(AzimuthText(45.5L), "45°30'00\"");
    EXPECT_EQ(AzimuthText(359.99999L), "0°00'00\"");
}

}  // namespace
}  // namespace geometry
