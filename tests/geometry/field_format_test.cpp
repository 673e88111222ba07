#include "geometry/field_format.h"

#include <gtest/gtest.h>

#include <string>

namespace geometry {
namespace {

using enum Alignment;

struct FieldCase {
    std::string text;
    int width;
    Alignment alignment;
    int decimals;
    std::string expected;
};

class FormatFieldShapes : public testing::TestWithParam<FieldCase> {};

TEST_P(FormatFieldShapes, TheCell) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(FormatField(c.text, c.width, c.alignment, c.decimals), c.expected)
        << '"' << c.text << "\" width " << c.width << " alignment " << static_cast<int>(c.alignment) << " decimals "
        << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatFieldShapes, testing::Values(
    FieldCase{"123.456789", 12, Unfilled, 3, "123.457"}, FieldCase{"123.456789", 12, Unfilled, 5, "123.45679"},
    FieldCase{"-2.5", 12, Unfilled, 3, "-2.500"}, FieldCase{" \t7.25\r\n ", 12, Unfilled, 3, "7.250"},
    FieldCase{"1e3", 12, Unfilled, 3, "1000.000"}, FieldCase{"0.0005", 12, Unfilled, 3, "0.001"},
    FieldCase{"-0.00004", 12, Unfilled, 4, "0.0000"}, FieldCase{"abc", 12, Unfilled, 3, "0.000"},
    FieldCase{"1234567.123456", 12, Unfilled, 5, "1234567.1234"},
    FieldCase{"-123456.123456", 12, Unfilled, 5, "-123456.1234"},
    FieldCase{"-123456789.123456", 12, Unfilled, 3, "-123456789.1"},
    FieldCase{"1234.5678", 15, Left, 4, "1234.5678      "},
    FieldCase{"12.5", 10, RightZeroWhenInvalid, 2, "     12.50"}));

INSTANTIATE_TEST_SUITE_P(MissingValues, FormatFieldShapes, testing::Values(
    FieldCase{"", 12, Unfilled, 3, "************"}, FieldCase{"*xyz", 12, Unfilled, 3, "************"},
    FieldCase{"", 12, Unfilled, 0, "            "}, FieldCase{"-", 12, Unfilled, 3, "*"},
    FieldCase{" - ", 15, Left, 4, "*"}, FieldCase{"-", 12, Unfilled, 0, "-"},
    FieldCase{"", 15, Left, 4, "********       "}, FieldCase{"*", 15, UnfilledZeroWhenInvalid, 4, "0.0000  "},
    FieldCase{"", 8, UnfilledZeroWhenInvalid, 3, "0.0000  "}, FieldCase{"", 10, RightZeroWhenInvalid, 4, "    0.0000"},
    FieldCase{"", 8, RightZeroWhenInvalid, 3, "   0.000"}, FieldCase{"", 0, Unfilled, 3, ""}));

INSTANTIATE_TEST_SUITE_P(Texts, FormatFieldShapes, testing::Values(
    FieldCase{"Abc", 6, RightZeroWhenInvalid, 0, "   Abc"}, FieldCase{"Abcdefgh", 5, Left, 0, "Abcde"},
    FieldCase{"Abc", 6, Left, 0, "Abc   "}, FieldCase{"Abc", 6, Unfilled, 0, "Abc"},
    // Widths count characters, so an accented name is never cut inside a letter.
    FieldCase{"Conceição", 6, Unfilled, 0, "Concei"}, FieldCase{"Conceição", 8, Unfilled, 0, "Conceiçã"},
    FieldCase{"Ação", 6, RightZeroWhenInvalid, 0, "  Ação"}));

INSTANTIATE_TEST_SUITE_P(FourDecimalValidity, FormatFieldShapes, testing::Values(
    // Cut to a lone sign or a dangling exponent, the field is replaced, and the
    // replacement is not cut to the width.
    FieldCase{"-5", 1, Unfilled, 4, "********"}, FieldCase{"", 4, Unfilled, 4, "********"},
    FieldCase{"1.5e20", 4, Unfilled, 4, "********"}, FieldCase{"1.5e20", 5, Unfilled, 4, "1.5E2"},
    FieldCase{"-5", 1, RightZeroWhenInvalid, 4, "0.0000"}, FieldCase{"-5", 1, UnfilledZeroWhenInvalid, 4, "0.0000  "},
    FieldCase{"12.5", 3, Unfilled, 4, "12."}));

}  // namespace
}  // namespace geometry
