// The table file: its bytes read as UTF-8 or, when they are not, as code
// page 1252, and its text read into a table as a paste is.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "table/table_file.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using testing_support::AllCells;
using testing_support::TableOf;

TEST(TableFile, ATablesCopyComesBackFromItsFile) {
    const StringGrid tables[] = {
        NewTraverseTable(),
        TableOf({{"1", "45", "100", "Açude São João"}, {"2", "135.3015", "12.5", "Córrego ★ do Ouro"},
                 {"Marco ★", "300", "7.25", ""}}),
    };
    for (const StringGrid& table : tables) {
        const std::string copy = CopyTableText(table);
        EXPECT_EQ(CopyTableText(TableFromFileText(TableFileText(copy))), copy);
    }
}

struct Decoding {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const Decoding& decoding, std::ostream* out) { *out << decoding.name; }

class FileBytes : public testing::TestWithParam<Decoding> {};

TEST_P(FileBytes, ReadAsUtf8WhenTheyAreAndAsCodePage1252Otherwise) {
    EXPECT_EQ(TableFileText(GetParam().bytes), GetParam().text);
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
    Decoding{"ByteOrderMarkThenCp1252", "\xef\xbb\xbf" "A\xe7ude", "ï»¿Açude"}),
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

}  // namespace
}  // namespace table
