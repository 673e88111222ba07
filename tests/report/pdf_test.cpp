// The report's PDF as poppler reads it: every page there, numbered, with
// every line of text, accents and Greek letters included, as long as the
// report runs; what the fonts cannot show refused with the reason.
#include "report/pdf_writer.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/report/file_peers.h"

namespace report {
namespace {

using testing_support::CommandOutput;
using testing_support::TemporaryFile;

class Pdf : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "poppler reads the files on Linux";
#else
        if (!testing_support::HasProgram("pdftotext")) GTEST_SKIP() << "no pdftotext";
#endif
    }
    static std::string Written(const Document& document) {
        const ExportResult result = PdfFile(document);
        EXPECT_EQ(result.outcome, Outcome::Written) << result.reason;
        return result.bytes;
    }
    static int PageCount(const TemporaryFile& file) {
        std::smatch match;
        const std::string info = CommandOutput("pdfinfo '" + file.Path() + "'");
        return std::regex_search(info, match, std::regex("\nPages: +([0-9]+)")) ? std::stoi(match[1]) : 0;
    }
    static std::string Text(const TemporaryFile& file, const std::string& options = "") {
        return CommandOutput("pdftotext -enc UTF-8 " + options + " '" + file.Path() + "' -");
    }
};

TEST_F(Pdf, TheTextIsThereAsWritten) {
    const Document document{
        .title = "Relatório (parcial) \\ área",
        .blocks = {Heading{"Fechamento"},
                   Paragraph{"ΔE: -0,0207 m — Łódź, ação, 7.994,79 m², 45°30'15\", «aspas» e “aspas”"},
                   Table{.columns = {{"Vértice", Align::Left}, {"Azimute", Align::Right}},
                         .rows = {{"V1", "45°30'15\""}, {"Ω", "ΔE e ΔN"}}},
                   Signature{{"Ana Lima"}}}};
    const TemporaryFile file(".pdf", Written(document));
    EXPECT_EQ(PageCount(file), 1);
    const std::string text = Text(file, "-layout");
    for (const char* expected : {"Relatório (parcial) \\ área", "Fechamento",
                                 "ΔE: -0,0207 m — Łódź, ação, 7.994,79 m², 45°30'15\", «aspas» e “aspas”", "Vértice",
                                 "V1", "Ω", "ΔE e ΔN", "Ana Lima", "Página 1 de 1"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_NE(CommandOutput("pdfinfo '" + file.Path() + "'").find("Title:           Relatório (parcial) \\ área"),
              std::string::npos);
}

// A report of thousands of pages (the closure of 100,000 legs takes about
// 4,500) is written whole: each page, each row, each page number.
TEST_F(Pdf, AVeryLongReportHasEveryPageAndEveryRow) {
    constexpr int kRows = 135'000;
    Table table{.columns = {{"Vértice", Align::Left}, {"E (m)", Align::Right}, {"Confrontante", Align::Left}}};
    table.rows.reserve(kRows);
    for (int i = 1; i <= kRows; ++i) {
        table.rows.push_back({"V" + std::to_string(i), std::to_string(500000 + i) + ",000", "Lote " + std::to_string(i)});
    }
    const Document document{.title = "Relatório de Fechamento e Área", .blocks = {Paragraph{"Lados: 135.000"}, table}};
    const int pages = PageLayout(document, StandardMetrics()).PageCount();
    ASSERT_GT(pages, 2900);
    const TemporaryFile file(".pdf", Written(document));
    EXPECT_EQ(PageCount(file), pages);

    const std::string text = Text(file);
    std::size_t at = 0;
    for (int i = 1; i <= kRows; ++i) {
        at = text.find("Lote " + std::to_string(i) + "\n", at);
        ASSERT_NE(at, std::string::npos) << "row " << i;
    }
    at = 0;
    for (int page = 1; page <= pages; ++page) {
        at = text.find("Página " + std::to_string(page) + " de " + std::to_string(pages), at);
        ASSERT_NE(at, std::string::npos) << "page " << page;
    }
    const std::string last = Text(file, "-f " + std::to_string(pages) + " -l " + std::to_string(pages));
    EXPECT_NE(last.find("Vértice"), std::string::npos);
    EXPECT_NE(last.find("Lote 135000"), std::string::npos);
}

TEST_F(Pdf, ACharacterTheFontsLackIsRefusedWithTheReason) {
    const ExportResult result = PdfFile({.title = "Memorial", .blocks = {Paragraph{"Confrontante: 山田"}}});
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_EQ(result.reason, "o caractere \"山\" (U+5C71) não existe na fonte do PDF; o ODT o mostra");
}

TEST_F(Pdf, AnExportStopsWhenAsked) {
    Table table{.columns = {{"Vértice", Align::Left}}};
    for (int i = 0; i < 1000; ++i) table.rows.push_back({std::to_string(i)});
    long long told = 0, pages = 0;
    const ExportResult result = PdfFile({.title = "T", .blocks = {table}}, [&](long long done, long long total) {
        told = done;
        pages = total;
        return done < 3;
    });
    EXPECT_EQ(result.outcome, Outcome::Stopped);
    EXPECT_TRUE(result.bytes.empty());
    EXPECT_EQ(told, 3);
    EXPECT_GT(pages, 10);
}

}  // namespace
}  // namespace report
