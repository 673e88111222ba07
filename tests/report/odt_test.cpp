// The report's ODT as an independent reader sees it: a valid archive with
// its mimetype first and stored, well-formed XML, the title, the footer with
// the page fields, the text with its spaces, marks and line breaks as
// written, tables with their caption row repeated on every page.
#include "report/odt_writer.h"

#include <gtest/gtest.h>

#include "tests/report/file_peers.h"

namespace report {
namespace {

using testing_support::CommandOutput;
using testing_support::TemporaryFile;

class Odt : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "Debian's Python reads the files on Linux";
#endif
    }
    static std::string PeerRead(const Document& document, const std::string& options = "") {
        const ExportResult result = OdtFile(document);
        EXPECT_EQ(result.outcome, Outcome::Written) << result.reason;
        const TemporaryFile file(".odt", result.bytes);
        return CommandOutput("/usr/bin/python3 " ODT_PEER " '" + file.Path() + "' " + options);
    }
};

TEST_F(Odt, AnIndependentReaderReadsWhatWasWritten) {
    const Document document{
        .title = "Relatório <de> \"Fechamento\" & Área",
        .blocks = {Paragraph{"Imóvel: Sítio  Boa Vista"}, Heading{"Descrição do perímetro"},
                   Paragraph{" recuado, com\tuma tabulação\ne outra linha \x01"},
                   Table{.columns = {{"Vértice", Align::Left}, {"Distância (m)", Align::Right}},
                         .rows = {{"V1", "100,000"}, {"ΔE", ""}, {"só um"}}},
                   Signature{{"Ana Lima", "CREA-SP 5061234567"}}}};
    EXPECT_EQ(PeerRead(document),
              "archive: mimetype stored application/vnd.oasis.opendocument.text, crc ok\n"
              "title: Relatório <de> \"Fechamento\" & Área\n"
              "footer: Relatório <de> \"Fechamento\" & Área\tPágina {n} de {N}\n"
              "p P1 Relatório <de> \"Fechamento\" & Área\n"
              "p P3 Imóvel: Sítio  Boa Vista\n"
              "h 1 Descrição do perímetro\n"
              "p P3  recuado, com uma tabulação\\ne outra linha \n"
              "table Tabela1 2\n"
              "header Vértice | Distância (m)\n"
              "row V1 | 100,000\n"
              "row ΔE | \n"
              "row só um | \n"
              "p P8 ______________________________________\n"
              "p P9 Ana Lima\n"
              "p P9 CREA-SP 5061234567\n");
}

TEST_F(Odt, ALongTableIsWrittenWhole) {
    Table table{.columns = {{"Vértice", Align::Left}, {"E (m)", Align::Right}}};
    for (int i = 1; i <= 20'000; ++i) table.rows.push_back({std::to_string(i), std::to_string(500000 + i) + ",000"});
    EXPECT_EQ(PeerRead({.title = "T", .blocks = {table, table}}, "--count"),
              "archive: mimetype stored application/vnd.oasis.opendocument.text, crc ok\n"
              "title: T\n"
              "footer: T\tPágina {n} de {N}\n"
              "p P1 T\n"
              "table Tabela1 2\nheader Vértice | E (m)\nrows 20000, last 20000 | 520000,000\n"
              "table Tabela2 2\nheader Vértice | E (m)\nrows 20000, last 20000 | 520000,000\n");
}

TEST_F(Odt, AnExportStopsWhenAsked) {
    Table table{.columns = {{"Vértice", Align::Left}}};
    for (int i = 0; i < 5000; ++i) table.rows.push_back({std::to_string(i)});
    long long told = 0;
    const ExportResult result = OdtFile({.title = "T", .blocks = {table}}, [&](long long done, long long total) {
        told = done;
        EXPECT_EQ(total, 5000);
        return done < 2000;
    });
    EXPECT_EQ(result.outcome, Outcome::Stopped);
    EXPECT_EQ(told, 2000);
}

}  // namespace
}  // namespace report
