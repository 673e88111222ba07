// The report on pages: everything inside the margins, tables with their
// caption row on every page they reach, rows and words wider or taller than
// the page broken rather than lost, a heading kept with its section, the
// signature on one page, and "Página i de n" under each page.
#include "report/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/text_runs.h"

namespace report {
namespace {

// Every page the layout hands over, kept.
std::vector<Page> Pages(const Document& document) {
    std::vector<Page> pages;
    PageLayout layout(document, StandardMetrics());
    EXPECT_TRUE(layout.LayOut([&](const Page& page) {
        pages.push_back(page);
        return true;
    }));
    EXPECT_EQ(static_cast<int>(pages.size()), layout.PageCount());
    return pages;
}

double RunWidth(const TextRun& run) {
    const std::u32string text = Characters(run.text);
    return Width(text, 0, text.size(), run.face, run.size, StandardMetrics()) +
           run.wordSpacing * static_cast<double>(std::count(text.begin(), text.end(), U' '));
}

// The page's texts in the order laid out, each on a line.
std::string PageText(const Page& page) {
    std::string text;
    for (const TextRun& run : page.texts) text += run.text + "\n";
    return text;
}

int PageOf(const std::vector<Page>& pages, const std::string& text) {
    for (const Page& page : pages) {
        for (const TextRun& run : page.texts) {
            if (run.text == text) return page.number;
        }
    }
    return 0;
}

Table Traverse(int rows) {
    Table table{.columns = {{"Vértice", Align::Left}, {"E (m)", Align::Right}, {"Confrontante", Align::Left}}};
    for (int i = 1; i <= rows; ++i) {
        table.rows.push_back({std::to_string(i), std::to_string(500000 + i) + ",000", "Lote " + std::to_string(i)});
    }
    return table;
}

TEST(PageLayout, EverythingIsInsideTheMarginsWithTheCaptionRowOnEveryPage) {
    Table table = Traverse(400);
    table.rows[10][2] = "Espólio de João da Silva e herdeiros, pela cerca de arame até o córrego das Pedras, "
                        "conforme a matrícula 12.345 do Registro de Imóveis";
    table.rows[20][2] = std::string(300, 'x');  // one word wider than the page
    table.rows[30].pop_back();                  // a row short of a cell
    const Document document{
        .title = "Relatório de Fechamento e Área",
        .blocks = {Paragraph{"Início: E 500.000,000 m, N 7.400.000,000 m " + std::string(50, 'a') +
                             " e um parágrafo que passa da largura da página para ser justificado nas suas linhas"},
                   Heading{"Coordenadas calculadas (sem ajuste)"}, table, Signature{{"Ana Lima", "CREA-SP 5061234567"}}}};
    const std::vector<Page> pages = Pages(document);
    ASSERT_GT(pages.size(), 5u);
    const PageGeometry page;
    for (const Page& p : pages) {
        for (const TextRun& run : p.texts) {
            EXPECT_GE(run.x, page.left - 1e-6) << run.text;
            EXPECT_LE(run.x + RunWidth(run), page.width - page.right + 1e-6) << run.text;
            EXPECT_GT(run.baseline, page.top) << run.text;
            EXPECT_LE(run.baseline, page.height - page.bottom + 1e-6) << run.text;
        }
        const std::string footer = "\nPágina " + std::to_string(p.number) + " de " + std::to_string(pages.size()) + "\n";
        EXPECT_NE(("\n" + PageText(p)).find(footer), std::string::npos) << p.number;
        const bool hasRows = PageText(p).find("\nLote ") != std::string::npos;
        if (hasRows) {
            EXPECT_NE(PageText(p).find("Vértice\nE (m)\nConfrontante\n"), std::string::npos) << p.number;
        }
    }
    // Every row once, in order, across the pages; the long word whole in its pieces.
    std::string all;
    for (const Page& p : pages) all += PageText(p);
    std::size_t at = 0;
    for (int i = 1; i <= 400; ++i) {
        if (i == 11 || i == 21 || i == 31) continue;
        at = all.find("\nLote " + std::to_string(i) + "\n", at);
        ASSERT_NE(at, std::string::npos) << i;
    }
    std::string pieces;
    for (const Page& p : pages) {
        for (const TextRun& run : p.texts) {
            if (run.text.find_first_not_of('x') == std::string::npos) pieces += run.text;
        }
    }
    EXPECT_EQ(pieces, std::string(300, 'x'));
    EXPECT_EQ(PageOf(pages, "Ana Lima"), static_cast<int>(pages.size()));
}

TEST(PageLayout, ARowTallerThanAPageContinuesOnTheNextPages) {
    Table table = Traverse(3);
    std::string words;
    for (int i = 0; i < 3000; ++i) words += "palavra" + std::to_string(i) + " ";
    table.rows[1][2] = words;
    const std::vector<Page> pages = Pages({.title = "Longo", .blocks = {table}});
    ASSERT_GT(pages.size(), 3u);
    std::string shown;
    for (const Page& p : pages) {
        EXPECT_NE(PageText(p).find("Vértice\n"), std::string::npos) << p.number;
        for (const TextRun& run : p.texts) {
            if (run.text.starts_with("palavra")) shown += run.text + " ";
        }
    }
    EXPECT_EQ(shown, words);
    EXPECT_EQ(PageOf(pages, "Lote 3"), static_cast<int>(pages.size()));
}

// Wherever a page ends, a heading is on the page of the paragraph after it,
// and the signature's line is on the page of the names under it.
// `lines` paragraphs, a heading and its section, `lines` more, a signature.
Document Sections(int lines) {
    std::vector<Block> blocks;
    const auto paragraph = [&](std::string text) { blocks.emplace_back(std::in_place_type<Paragraph>, std::move(text)); };
    for (int i = 0; i < lines; ++i) paragraph("linha " + std::to_string(i));
    blocks.emplace_back(std::in_place_type<Heading>, "Descrição do perímetro");
    paragraph("Inicia-se a descrição");
    for (int i = 0; i < lines; ++i) paragraph("outra " + std::to_string(i));
    blocks.emplace_back(std::in_place_type<Signature>, std::vector<std::string>{"Ana Lima", "CREA-SP 5061234567"});
    return {"Memorial Descritivo", std::move(blocks)};
}

TEST(PageLayout, AHeadingAndASignatureAreNeverLeftAlone) {
    for (int lines = 40; lines < 70; ++lines) {
        const std::vector<Page> pages = Pages(Sections(lines));
        EXPECT_EQ(PageOf(pages, "Descrição do perímetro"), PageOf(pages, "Inicia-se a descrição")) << lines;
        EXPECT_EQ(PageOf(pages, "______________________________________"), PageOf(pages, "CREA-SP 5061234567"))
            << lines;
    }
}

TEST(PageLayout, ASinkThatStopsEndsTheLayout) {
    const Document document{.title = "T", .blocks = {Traverse(1000)}};
    PageLayout layout(document, StandardMetrics());
    ASSERT_GT(layout.PageCount(), 3);
    int handed = 0;
    EXPECT_FALSE(layout.LayOut([&](const Page& page) {
        ++handed;
        return page.number < 2;
    }));
    EXPECT_EQ(handed, 2);
}

TEST(TextLines, TextIsBrokenAtSpacesAndWordsAtTheEdge) {
    const double m = StandardMetrics().Advance(Face::Regular, 'm') * 10;  // one "m" at 10 points
    struct Case {
        std::u32string text;
        double width;
        std::vector<std::u32string> lines;
    } cases[] = {
        {U"", 100 * m, {U""}},
        {U"mm mm mm", 5.5 * m, {U"mm mm", U"mm"}},
        {U"mmmmmmm", 3 * m, {U"mmm", U"mmm", U"m"}},
        {U"mm\nmm  mm", 100 * m, {U"mm", U"mm  mm"}},
        {U"  mm", 100 * m, {U"  mm"}},
        {U"mm    mm", 2.5 * m, {U"mm", U"mm"}},
        {U"m", 0, {U"m"}},  // a line holds a character at least
    };
    for (const Case& c : cases) {
        std::vector<std::u32string> lines;
        for (const LineSpan& line : Wrap(c.text, Face::Regular, 10, c.width, StandardMetrics())) {
            lines.push_back(c.text.substr(line.begin, line.end - line.begin));
            EXPECT_TRUE(line.width <= c.width + 1e-9 || line.end - line.begin == 1);
        }
        EXPECT_EQ(lines, c.lines) << Utf8(c.text, 0, c.text.size());
    }
    EXPECT_EQ(Characters("a\tb\rc\x01" "d\n"), U"a bcd\n");
}

}  // namespace
}  // namespace report
