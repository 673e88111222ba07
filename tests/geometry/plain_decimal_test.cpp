// The quick path of ParseNumber and DmsToDegrees against the general one it
// stands in for: the same bits for every text it takes, and every other text
// left to the general path, errors included.
#include "geometry/plain_decimal.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"

namespace geometry {
namespace {

// The 80 bits of an extended value; the padding after them is not part of it.
std::array<unsigned char, 10> Bits(Extended value) {
    std::array<unsigned char, 10> bits;
    std::memcpy(bits.data(), &value, bits.size());
    return bits;
}

// The general reading of a number text: its bits, or nothing when it throws.
std::optional<std::array<unsigned char, 10>> GeneralNumberBits(const std::string& text) {
    try {
        return Bits(GeneralParseNumber(text));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// Both readings of a text agree with the general ones bit for bit, the quick
// path's own where it takes the text, and the public functions' in any case.
void ExpectReadAsTheGeneralPath(const std::string& text) {
    const std::optional<std::array<unsigned char, 10>> general = GeneralNumberBits(text);
    const std::array<unsigned char, 10> generalDegrees = Bits(GeneralDmsToDegrees(text));
    if (const std::optional<PlainDecimal> plain = ReadPlainDecimal(text)) {
        ASSERT_TRUE(general.has_value()) << '"' << text << "\" is plain but no number";
        EXPECT_EQ(Bits(PlainNumber(*plain)), *general) << '"' << text << '"';
        EXPECT_EQ(Bits(PlainDmsToDegrees(*plain)), generalDegrees) << '"' << text << '"';
    }
    if (general) {
        EXPECT_EQ(Bits(ParseNumber(text)), *general) << '"' << text << '"';
    } else {
        EXPECT_THROW(ParseNumber(text), ConversionError) << '"' << text << '"';
    }
    EXPECT_EQ(Bits(DmsToDegrees(text)), generalDegrees) << '"' << text << '"';
}

struct TrickyText {
    std::string text;
    bool plain;
};

class PlainDecimalReads : public testing::TestWithParam<TrickyText> {};

TEST_P(PlainDecimalReads, AsTheGeneralPath) {
    const TrickyText& c = GetParam();
    EXPECT_EQ(ReadPlainDecimal(c.text).has_value(), c.plain) << '"' << c.text << '"';
    ExpectReadAsTheGeneralPath(c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainDecimalReads, testing::Values(
    // As the table holds them, with the signs, spaces and points the general path allows.
    TrickyText{"10.375", true}, TrickyText{"359.5959", true}, TrickyText{"45.7000", true},
    TrickyText{"-45.3015", true}, TrickyText{"+0.0001", true}, TrickyText{"  12.5  ", true},
    TrickyText{"5.", true}, TrickyText{".5", true}, TrickyText{"-.3015", true}, TrickyText{"00045.30150", true},
    // Zeros: a negative one keeps its sign as a number, never as an angle.
    TrickyText{"0", true}, TrickyText{"-0", true}, TrickyText{"-0.000", true}, TrickyText{"+.0", true},
    // Decimals that no binary value holds exactly, and integers past 2^53 and 2^63.
    TrickyText{"0.1", true}, TrickyText{"2.675", true}, TrickyText{"9007199254740993", true},
    TrickyText{"36028797018963968.1", true}, TrickyText{"999999999999999999", true},
    // 18 digits in all, leading zeros counted, and one more.
    TrickyText{"123456789012345678", true}, TrickyText{"1234567890123456789", false},
    TrickyText{"12.3456789012345678", true}, TrickyText{"1.99999999999999999", true},
    TrickyText{".000000000000000001", true}, TrickyText{"0.000000000000000001", false},
    TrickyText{"0.00000000000000001", true}, TrickyText{"000000000000000000.5", false},
    TrickyText{"18446744073709551616", false}, TrickyText{"18446744073709551617.25", false},
    // Not plain: exponents, and what the general path rejects.
    TrickyText{"1e5", false}, TrickyText{"4.53015E1", false}, TrickyText{"1e5000", false},
    TrickyText{"", false}, TrickyText{" ", false}, TrickyText{".", false}, TrickyText{"-.", false},
    TrickyText{"-", false}, TrickyText{"+", false}, TrickyText{"\t12", false}, TrickyText{"12\t", false},
    TrickyText{"12.5.3", false}, TrickyText{"1 2", false}, TrickyText{"- 5", false}, TrickyText{"--5", false},
    TrickyText{"+-5", false}, TrickyText{"5-", false}, TrickyText{"1,5", false}, TrickyText{"0x1A", false},
    TrickyText{"nan", false}, TrickyText{"inf", false}, TrickyText{"\xd9\xa1", false},
    TrickyText{std::string("1\0", 2), false}));

// Random texts of the forms typed into the table, a band around the 18 digits
// the quick path takes, and now and then an exponent or a stray character.
class RandomNumberTexts {
public:
    std::string Next() {
        std::string text = Pick(20) == 0 ? " " : "";
        if (Pick(8) == 0) text += Pick(2) == 0 ? '-' : '+';
        int wholeDigits = 0;
        int fractionDigits = 0;
        switch (Pick(3)) {
        case 0:  // an angle
            wholeDigits = Pick(4);
            fractionDigits = Pick(16);
            break;
        case 1:  // a distance
            wholeDigits = Pick(8);
            fractionDigits = Pick(7);
            break;
        default:  // 16 to 20 digits
            wholeDigits = Pick(21);
            fractionDigits = 16 + Pick(5) - wholeDigits;
            if (fractionDigits < 0) fractionDigits = 0;
            break;
        }
        text += Digits(wholeDigits);
        if (fractionDigits > 0 || Pick(4) == 0) text += '.' + Digits(fractionDigits);
        if (Pick(50) == 0) text += 'E' + std::to_string(Pick(9) - 4);
        if (Pick(20) == 0) text += ' ';
        if (Pick(100) == 0) text.insert(static_cast<size_t>(Pick(static_cast<int>(text.size()) + 1)), 1, 'x');
        return text;
    }

private:
    int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }

    // Leading zeros and nines come often, where rounding and carries lie.
    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) {
            const int kind = Pick(10);
            digits += kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + Pick(10));
        }
        return digits;
    }

    std::mt19937_64 random_{20261218};
};

// A text of at most 18 digits, with no exponent or stray character, is plain.
bool ShouldBePlain(const std::string& text) {
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        if (c == 'E' || c == 'x') return false;
    }
    return digits >= 1 && digits <= 18;
}

TEST(PlainDecimal, RandomTextsReadAsTheGeneralPath) {
    RandomNumberTexts texts;
    for (int i = 0; i < 200'000; ++i) {
        const std::string text = texts.Next();
        ASSERT_EQ(ReadPlainDecimal(text).has_value(), ShouldBePlain(text)) << '"' << text << '"';
        ExpectReadAsTheGeneralPath(text);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace geometry
