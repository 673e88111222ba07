// The table file: its bytes decoded as plain text (UTF-8, UTF-16, code page
// 1252) or refused whole, its text read into a table as a paste is, and a
// file without its caption line.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "table/table_file.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using testing_support::AllCells;
using testing_support::RowCells;
using testing_support::TableOf;

TEST(TableFile, ATablesCopyComesBackFromItsFile) {
    const StringGrid tables[] = {
        NewTraverseTable(),
        TableOf({{"1", "45", "100", "Açude São João"}, {"2", "135.3015", "12.5", "Córrego ★ do Ouro"},
                 {"Marco ★", "300", "7.25", ""}}),
    };
    for (const StringGrid& table : tables) {
        const std::string copy = CopyTableText(table);
        std::string reason;
        const std::optional<std::string> text = TableFileText(copy, &reason);
        ASSERT_TRUE(text);
        EXPECT_EQ(CopyTableText(TableFromFileText(*text)), copy);
        const OpenedTable opened = OpenTableText(*text);
        EXPECT_FALSE(opened.captionsAdded);
        EXPECT_EQ(CopyTableText(opened.grid), copy);
    }
}

struct Decoding {
    const char* name;
    std::string bytes;
    std::string text;
    std::string reason = {};  // why the bytes are refused; none when they are read
};

// Text in UTF-16 code units, little or big endian, with or without its mark.
std::string Utf16(std::u16string_view text, bool littleEndian, bool mark) {
    std::string bytes;
    if (mark) bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

using namespace std::string_literals;
const std::u16string kLine16 = u"1\t100.000\t45.3015\tJo\u00E3o \u2605\r\n";
const std::string kLine8 = "1\t100.000\t45.3015\tJo\xC3\xA3o \xE2\x98\x85\r\n";

void PrintTo(const Decoding& decoding, std::ostream* out) { *out << decoding.name; }

class FileBytes : public testing::TestWithParam<Decoding> {};

TEST_P(FileBytes, DecodedAsPlainTextOrRefusedWithTheReason) {
    std::string reason;
    const std::optional<std::string> text = TableFileText(GetParam().bytes, &reason);
    if (GetParam().reason.empty()) {
        EXPECT_EQ(text, GetParam().text);
    } else {
        EXPECT_EQ(text, std::nullopt);
        EXPECT_EQ(reason, GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileBytes, testing::Values(
    Decoding{"Ascii", "Ponto\tDistancia\t\r\n", "Ponto\tDistancia\t\r\n"},
    Decoding{"Utf8", "Jo\xc3\xa3o\t\xe2\x98\x85\t\xf0\x9f\x8c\xb3\r\n", "João\t★\t🌳\r\n"},
    Decoding{"ByteOrderMarkDropped", "\xef\xbb\xbf" "A\xc3\xa7ude\r\n", "Açude\r\n"},
    Decoding{"ByteOrderMarkAlone", "\xef\xbb\xbf", ""},
    Decoding{"ByteOrderMarkOnlyAtTheStart", "a\xef\xbb\xbf", "a\xef\xbb\xbf"},
    Decoding{"Cp1252Accents", "Jo\xe3o\tA\xe7ude\tS\xc3O\r\n", "João\tAçude\tSÃO\r\n"},
    Decoding{"Cp1252UpperPage", "\x80 \x93x\x94 \x8a", "€ “x” Š"},
    Decoding{"LoneContinuationByte", "Jo\xa3o", "Jo£o"},
    Decoding{"OverlongSlash", "a\xc0\xaf", "aÀ¯"},
    Decoding{"OverlongThreeBytes", "\xe0\x80\xaf", "à€¯"},
    Decoding{"Surrogate", "\xed\xa0\x80", "í\xc2\xa0€"},
    Decoding{"PastTheLastCharacter", "\xf4\x90\x80\x80", "ô\xc2\x90€€"},
    Decoding{"TruncatedAtTheEnd", "Jo\xc3\xa3o \xe2\x98", "JoÃ£o â˜"},
    Decoding{"ByteOrderMarkThenCp1252", "\xef\xbb\xbf" "A\xe7ude", "Açude"},
    Decoding{"Utf16LittleEndianWithMark", Utf16(kLine16, true, true), kLine8},
    Decoding{"Utf16BigEndianWithMark", Utf16(kLine16, false, true), kLine8},
    Decoding{"Utf16LittleEndianWithoutMark", Utf16(kLine16, true, false), kLine8},
    Decoding{"Utf16BigEndianWithoutMark", Utf16(kLine16, false, false), kLine8},
    Decoding{"DosEndOfFileMark", "1\t10\t90\r\n\x1a", "1\t10\t90\r\n\x1a"},
    // A zero inside a table of one byte per character is no UTF-16: the
    // file is refused rather than read up to it.
    Decoding{"ZeroInTheMiddle", "1\t10\t90\r\n\0" "2\t20\t180\r\n"s, "", "tem bytes nulos"},
    Decoding{"Image", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s, "", "tem bytes nulos"},
    Decoding{"ControlCharacters", "1\x01\x02\t\x03\x04\x05\t\x06\x07\r\n", "",
             "tem caracteres de controle que um texto não tem"}),
    [](const testing::TestParamInfo<Decoding>& info) { return std::string(info.param.name); });

// What a spreadsheet saves ends with the last leg; the table read from it
// ends with the empty entry row, as the window's own files do.
TEST(TableFromFileText, AFileEndingInALegGetsTheEntryRow) {
    const std::string copy = CopyTableText(TableOf({{"1", "45", "100", "Rua A"}, {"2", "135", "50", ""}}));
    const std::string spreadsheet = copy.substr(0, copy.size() - std::string("\t\t\t\t\t\t\t\r\n").size());
    for (const std::string& text : {spreadsheet, spreadsheet.substr(0, spreadsheet.size() - 2)}) {
        EXPECT_EQ(CopyTableText(TableFromFileText(text)), copy);
    }
}

TEST(TableFromFileText, ATableTypedWithBearingsGetsItsAzimuthsAsAPasteDoes) {
    const std::string text = "Ponto\tDistancia\tAzimute\tRumo\r\n1\t10\t\t30.0000SE\r\n2\t20\t\t45.0000NO\r\n";
    StringGrid pasted = NewTraverseTable();
    PasteTableText(pasted, text);
    FillAzimuthsFromBearings(pasted);
    pasted.SetRowCount(pasted.RowCount() + 1);  // and the entry row after the last leg

    const StringGrid read = TableFromFileText(text);
    EXPECT_EQ(read.Cell(kAzimuth, 1), "150.0000");
    EXPECT_EQ(read.Cell(kAzimuth, 2), "315.0000");
    EXPECT_EQ(read.Cell(kEast, 1), "") << "not recalculated";
    EXPECT_EQ(AllCells(read), AllCells(pasted));
    EXPECT_EQ(read.ColCount(), pasted.ColCount());
}

// A file whose first line is a leg by its numbers gets the captions above it;
// a first line of captions, even of other words, is kept as the captions.
TEST(OpenTableText, AFileWithoutItsCaptionLineKeepsItsFirstLegAsALeg) {
    struct Case {
        const char* name;
        std::string text;
        bool captionsAdded;
        std::string firstPoint;  // the point of row 1 once read
        std::string firstAzimuth;
    };
    const Case cases[] = {
        {"captions", "Ponto\tDistancia\tAzimute\r\n1\t10\t90\r\n", false, "1", "90"},
        {"captions of its own", "V\xC3\xA9rtice\tDist. (m)\tAz.\r\n1\t10\t90\r\n", false, "1", "90"},
        {"a leg with its azimuth", "1\t10.000\t90.0000\r\n2\t20\t180\r\n", true, "1", "90.0000"},
        {"a leg with a bearing only", "1\t10\t\t30.0000SE\r\n", true, "1", "150.0000"},
        {"a leg without a name", "\t10\t45\t\t\t\tRua A\t\r\n", true, "", "45"},
        {"a distance without a direction", "1\t10\tnorte\r\n", false, "", ""},
        {"a quoted spreadsheet line", "1\t\"10\"\t\"90\"\r\n", false, "", ""},
        {"an empty file", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedTable opened = OpenTableText(c.text);
        EXPECT_EQ(opened.captionsAdded, c.captionsAdded);
        if (c.captionsAdded) {
            EXPECT_EQ(RowCells(opened.grid, 0), RowCells(NewTraverseTable(), 0));
        }
        EXPECT_EQ(opened.grid.Cell(kPoint, 1), c.firstPoint);
        EXPECT_EQ(opened.grid.Cell(kAzimuth, 1), c.firstAzimuth);
    }
}

}  // namespace
}  // namespace table
