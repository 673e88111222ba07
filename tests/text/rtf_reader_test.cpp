#include "text/rtf_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rtf {
namespace {

const Paragraph& ParagraphAt(const Document& document, size_t i) { return std::get<Paragraph>(document.blocks.at(i)); }
const Table& TableAt(const Document& document, size_t i) { return std::get<Table>(document.blocks.at(i)); }

TEST(RtfReader, RunsKeepTheirWeightFontAndSize) {
    const Document document = Read(R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}}
\plain\fs22 plain \b bold\b0  {\f0\fs40 big}\par})");
    EXPECT_EQ(document.fonts.at(0), "Times New Roman");
    EXPECT_EQ(document.fonts.at(1), "Arial");
    ASSERT_EQ(document.blocks.size(), 1u);
    const Paragraph& paragraph = ParagraphAt(document, 0);
    ASSERT_EQ(paragraph.runs.size(), 4u);
    EXPECT_EQ(paragraph.runs[0].text, "plain ");
    EXPECT_EQ(paragraph.runs[0].font, 1);
    EXPECT_EQ(paragraph.runs[0].halfPoints, 22);
    EXPECT_TRUE(paragraph.runs[1].bold);
    EXPECT_EQ(paragraph.runs[1].text, "bold");
    EXPECT_EQ(paragraph.runs[2].text, " ");
    EXPECT_EQ(paragraph.runs[3].font, 0);
    EXPECT_EQ(paragraph.runs[3].halfPoints, 40);
}

struct TextCase {
    std::string rtf;
    std::string text;
};

class RtfReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, OfTheFirstParagraph) {
    const Document document = Read(GetParam().rtf);
    ASSERT_FALSE(document.blocks.empty());
    EXPECT_EQ(ParagraphAt(document, 0).Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Escapes, RtfReaderText, testing::Values(
    TextCase{R"({\rtf1 VERS\'c3O ALTERA\'c7\'d5ES\par})", "VERSÃO ALTERAÇÕES"},
    TextCase{R"({\rtf1 \'80 \'93x\'94\par})", "€ “x”"},                        // code page 1252, not Latin-1
    TextCase{R"({\rtf1 a\u8364?b\uc2\u233xyc\par})", "a€béc"},                 // \uN and its stand-ins
    TextCase{R"({\rtf1 \{\}\\\~\_\par})", "{}\\\u00a0-"},
    TextCase{R"({\rtf1 {\*\generator Writer;}{\colortbl;\red0;}{\info{\title T}}x\unknownword12 y\par})", "xy"},
    // Malformed input: what could be read.
    TextCase{R"({\rtf1 {{{\b open)", "open"},
    TextCase{R"(}}}{\rtf1 extra}}} braces\par)", "extra braces"},
    TextCase{R"({\rtf1 cut \'4)", "cut "},
    TextCase{R"({\rtf1 bad \'zz hex\par})", "bad zz hex"},
    TextCase{"{\\rtf1 trailing\\", "trailing"},
    // Out of range: the character is replaced, and its one stand-in skipped.
    TextCase{R"({\rtf1 \fs999999999999999 \u-4000000000 big)", "\xef\xbf\xbd"
                                                                "ig"}));

TEST(RtfReader, TablesRowsAndCells) {
    const Document document = Read(R"({\rtf1
\trowd\clvertalc\cellx2019\cellx11976\pard\intbl \b DATA\b0\cell\pard\intbl 27/09/2023\cell\row
\trowd\cellx11976\pard\intbl \cell\row
\pard after\par
\trowd\cellx100\pard\intbl one\par two\cell\row})");
    ASSERT_EQ(document.blocks.size(), 3u);
    const Table& first = TableAt(document, 0);
    ASSERT_EQ(first.rows.size(), 2u);
    ASSERT_EQ(first.rows[0].cells.size(), 2u);
    EXPECT_EQ(first.rows[0].cells[0].Text(), "DATA");
    EXPECT_TRUE(first.rows[0].cells[0].paragraphs[0].runs[0].bold);
    EXPECT_EQ(first.rows[0].cells[0].right, 2019);
    EXPECT_TRUE(first.rows[0].cells[0].verticallyCentred);
    EXPECT_FALSE(first.rows[0].cells[1].verticallyCentred);
    EXPECT_EQ(first.rows[0].cells[1].Text(), "27/09/2023");
    EXPECT_EQ(first.rows[1].cells.size(), 1u);
    EXPECT_EQ(first.rows[1].cells[0].right, 11976);
    EXPECT_EQ(ParagraphAt(document, 1).Text(), "after");
    EXPECT_EQ(TableAt(document, 2).rows[0].cells[0].Text(), "one\ntwo");
}

TEST(RtfReader, AnUnfinishedTableIsKept) {
    const Document document = Read(R"({\rtf1\trowd\cellx100\pard\intbl left\cell right)");
    ASSERT_EQ(document.blocks.size(), 1u);
    const Table& table = TableAt(document, 0);
    ASSERT_EQ(table.rows.size(), 1u);
    ASSERT_EQ(table.rows[0].cells.size(), 2u);
    EXPECT_EQ(table.rows[0].cells[1].Text(), "right");
}

TEST(RtfReader, TheHistoryDocument) {
    std::ifstream file(HISTORY_RTF, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const Document document = Read(content.str());
    EXPECT_EQ(document.fonts.at(3), "Calibri");
    EXPECT_EQ(document.fonts.at(5), "WingDings");
    EXPECT_EQ(ParagraphAt(document, 0).Text(), "");
    // The three newest releases and their separator rows form one run of rows.
    const Table& newest = TableAt(document, 1);
    EXPECT_EQ(newest.rows[1].cells[0].Text(), "DATA");
    EXPECT_EQ(newest.rows[1].cells[1].Text(), "27/09/2023");
    EXPECT_EQ(newest.rows[2].cells[0].Text(), "VERSÃO");
    EXPECT_EQ(newest.rows[2].cells[1].Text(), "4.0.4.13");
    EXPECT_EQ(newest.rows[4].cells.size(), 1u);  // the full-width empty row
    // After the releases, eight blank tables, each followed by an empty
    // paragraph; the last of these, Times New Roman 10 pt, ends the document.
    size_t tables = 0;
    for (const Block& block : document.blocks) tables += std::holds_alternative<Table>(block) ? 1 : 0;
    EXPECT_EQ(tables, 2u + 8u);
    ASSERT_TRUE(std::holds_alternative<Paragraph>(document.blocks.back()));
    EXPECT_EQ(std::get<Paragraph>(document.blocks.back()).mark.font, 2);
    EXPECT_EQ(std::get<Paragraph>(document.blocks.back()).mark.halfPoints, 20);
}

}  // namespace
}  // namespace rtf
