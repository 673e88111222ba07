#include "cad/builtin/dxf.h"
#include "cad/builtin/dxf_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "cad/drawing.h"
#include "cad/polyline_import.h"
#include "files/file_save.h"
#include "table/traverse.h"
#include "tests/cad/cad_fixture.h"
#include "tests/cad/ezdxf_peer.h"
#include "text/utf8_path.h"

namespace cad::builtin {
namespace {

using testing_support::CadFixture;
using testing_support::EzdxfCommand;
using testing_support::kEzdxfAvailable;

// What ezdxf, an independent implementation, reports of a file: one fact a line.
std::vector<std::string> PeerRead(const std::string& path) {
    // The path goes to the shell in single quotes, so it may hold blanks but no single quote.
    // Standard error joins the output, which puts a Python error among the lines that a failing
    // test can show.
    const std::string command = EzdxfCommand("read '" + path + "' 2>&1");
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // No lines at all means that the command could not be started or said nothing, so callers
    // should check for an empty list before they use the first line.
    if (pipe == nullptr) return lines;
    char buffer[4096];
    std::string current;
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        // fgets hands over at most 4,095 characters at a time, so a longer line comes in pieces.
        // They gather in `current` until one ends in a line feed.
        current += buffer;
        if (!current.empty() && current.back() == '\n') {
            current.pop_back();
            lines.push_back(current);
            current.clear();
        }
    }
    pclose(pipe);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    // Compares whole lines, so the numbers must be spelled as ezdxf's side prints them: "1.0" does
    // not match "1".
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives each test a temporary folder on top of the application, picker and drawing of CadFixture.
class DxfTest : public CadFixture {
protected:
    void SetUp() override {
        CadFixture::SetUp();
        // The process number and the test's name keep tests that run at the same time apart. A
        // parameterised test has a slash in its name, which is why the folder is made with
        // create_directories.
        directory = std::filesystem::temp_directory_path() /
                    ("quorvel_dxf_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        CadFixture::TearDown();
    }
    std::string PathOf(const std::string& name) const { return (directory / name).string(); }

    // A traverse drawn by the program's own drawing code.
    void DrawSampleTraverse() {
        Register();
        // The start of the traverse. The legs' east and north are measured from here, not from the
        // point before: 30 and 100 lead to (1030, 2100), though the first leg has already reached
        // (1030, 2040).
        picker.points.push_back(std::array<double, 3>{1000, 2000, 0});
        Drawing().variables["USERR1"] = 500.0;
        table::StringGrid grid = table::NewTraverseTable();
        grid.SetRowCount(4);
        // Chosen to be awkward to store: accents that fit code page 1252, a star that does not,
        // and a point name with a blank and a dot, which an application name cannot hold. That
        // name is stored as P$E2$P1, with $E for the blank and $P for the dot.
        const char* legs[][4] = {{"1", "30", "40", "Rua São João ★"}, {"P 2.1", "30", "100", "Lote Ação"}};
        for (int i = 0; i < 2; ++i) {
            // The legs fill rows 1 and 2. Row 0 is left as NewTraverseTable made it.
            grid.SetCell(table::kPoint, i + 1, legs[i][0]);
            grid.SetCell(table::kEast, i + 1, legs[i][1]);
            grid.SetCell(table::kNorth, i + 1, legs[i][2]);
            grid.SetCell(table::kNeighbour, i + 1, legs[i][3]);
        }
        DrawTraverse(link, grid);
    }

    std::filesystem::path directory;
};

TEST_F(DxfTest, ADrawnTraverseAsEzdxfReadsIt) {
    // Checked before anything else, since without ezdxf the command is an empty string.
    if (!kEzdxfAvailable) GTEST_SKIP() << "ezdxf runs on Linux only";
    DrawSampleTraverse();
    Drawing().labelHeight = 1.25;
    const std::string path = PathOf("traverse.dxf");
    SaveDxf(Drawing(), path);
    const std::vector<std::string> facts = PeerRead(path);
    // Stops here when ezdxf gave nothing, because the next check prints the first line.
    ASSERT_FALSE(facts.empty());
    EXPECT_TRUE(Has(facts, "audit_errors=0")) << facts[0];
    EXPECT_TRUE(Has(facts, "dxfversion=AC1015"));
    EXPECT_TRUE(Has(facts, "header $USERR1=500.0"));
    EXPECT_TRUE(Has(facts, "header $PDMODE=34"));
    EXPECT_TRUE(Has(facts, "header $PDSIZE=1.0"));
    EXPECT_TRUE(Has(facts, "header $CECOLOR=256"));
    EXPECT_TRUE(Has(facts, "header $DWGCODEPAGE=ANSI_1252"));
    EXPECT_TRUE(Has(facts, "layer Pontos=1"));
    EXPECT_TRUE(Has(facts, "layer AREA DA TABELA=7"));
    // Each point's name, in its stored form, has to be registered as an application, or the
    // extended data filed under it would refer to an entry that is not there.
    for (const char* appid : {"appid ACAD", "appid 0", "appid 1", "appid P$E2$P1"}) EXPECT_TRUE(Has(facts, appid)) << appid;
    EXPECT_TRUE(Has(facts, "point Pontos 1000.0 2000.0 256 0|0.000|Início"));
    // ezdxf hands extended data over as written: the star beyond code page 1252 as its escape.
    EXPECT_TRUE(Has(facts, "point Pontos 1030.0 2040.0 256 1|0.000|Rua São João \\U+2605"));
    EXPECT_TRUE(Has(facts, "point Pontos 1030.0 2100.0 256 P$E2$P1|0.000|Lote Ação"));
    EXPECT_TRUE(Has(facts, "lwpolyline AREA DA TABELA 1000.0 2000.0,1030.0 2040.0,1030.0 2100.0"));
    // The names as texts any CAD shows, and a view framing the drawing.
    EXPECT_TRUE(Has(facts, "text Pontos 1000.625 2000.625 1.25 0"));
    // The label stands half its height to the right of and above the point: 1.25 / 2 = 0.625. It
    // shows the name as typed, not the stored form P$E2$P1.
    EXPECT_TRUE(Has(facts, "text Pontos 1030.625 2100.625 1.25 P 2.1"));
    EXPECT_TRUE(Has(facts, "header $EXTMIN=(1000.0, 2000.0, 0.0)"));
    EXPECT_TRUE(Has(facts, "header $EXTMAX=(1030.0, 2100.0, 0.0)"));
    // The centre is the middle of the extents, (1000 + 1030) / 2 and (2000 + 2100) / 2. The height
    // is the 100 of the drawing with a tenth added; the last digits are what 100 × 1.1 gives in
    // doubles, and the comparison is by text.
    EXPECT_TRUE(Has(facts, "vport center=1015.0,2050.0 height=110.00000000000001"));
}

// A file of an accented name opens under that name, whatever the system's
// code page.
TEST_F(DxfTest, AnAccentedFileNameOpens) {
    const std::string path = text_encoding::Utf8Text(directory / text_encoding::Utf8Path("Área do lote ção.dxf"));
    files::SaveFileContent(path, "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n");
    const DxfContents opened = OpenDxf(path);
    EXPECT_EQ(opened.drawing->name, "Área do lote ção.dxf");
    EXPECT_EQ(opened.drawing->entities.size(), 1u);
}

TEST_F(DxfTest, WhateverTheNamesHoldASavedFileReopensIntoTheSameDrawing) {
    DrawSampleTraverse();
    Drawing().labelHeight = 1.25;
    std::string stars;
    for (int i = 0; i < 147; ++i) stars += "★";  // 1,029 bytes as escapes, past the 255 of one string
    // An escape takes 7 bytes and 255 is not a multiple of 7, so a plain cut at 255 would split
    // one: 36 escapes fill 252 bytes. The others are a long text with accents at its end, one
    // exactly at the limit and one a byte over.
    const std::string neighbours[] = {stars, std::string(600, 'a') + "ção", std::string(255, 'b'), std::string(256, 'c')};
    auto& point = *Drawing().entities[1];
    for (const std::string& neighbour : neighbours) {
        XData item{1000, {}};
        item.value.value = neighbour;
        point.xdata.push_back(std::move(item));
    }
    const std::string path = PathOf("names.dxf");
    SaveDxf(Drawing(), path);

    // Where ezdxf cannot run, the round trip below still tests the strings; this part adds that
    // the pieces in the file keep to the limit.
    if (kEzdxfAvailable) {
        const std::vector<std::string> facts = PeerRead(path);
        EXPECT_TRUE(Has(facts, "audit_errors=0"));
        EXPECT_FALSE(Has(facts, "xdata string over 255 bytes"));
    }

    const DxfContents opened = OpenDxf(path);
    ASSERT_EQ(opened.drawing->entities.size(), Drawing().entities.size());
    const auto& again = opened.drawing->entities[1]->xdata;
    // Equal counts show that strings split for the file were joined again on opening, and that the
    // two of 255 and 256 bytes were not run together.
    ASSERT_EQ(again.size(), point.xdata.size());
    for (size_t k = 0; k < again.size(); ++k) EXPECT_EQ(again[k].value.AsText(), point.xdata[k].value.AsText()) << k;
    EXPECT_EQ(opened.drawing->labelHeight, 1.25);
    EXPECT_TRUE(opened.drawing->context.empty());  // the name texts are the points' own
    // The application that marks the name texts belongs to the file, and must not turn up in the
    // drawing as if it were a point's.
    EXPECT_FALSE(HasApplication(*opened.drawing, kLabelApplication));
}

TEST_F(DxfTest, SavedAndOpenedAgainTheDrawingIsTheSame) {
    DrawSampleTraverse();
    const std::string path = PathOf("again.dxf");
    SaveDxf(Drawing(), path);
    const DxfContents opened = OpenDxf(path);
    const builtin::Drawing& again = *opened.drawing;
    EXPECT_EQ(again.name, "again.dxf");
    EXPECT_EQ(again.variables.at("USERR1").AsDouble(), 500.0);
    EXPECT_EQ(again.variables.at("PDMODE").AsInteger(), 34);
    // The drawing holds the colour as the text BYLAYER, while the file holds the number 256, so
    // saving and opening must translate it both ways.
    EXPECT_EQ(again.variables.at("CECOLOR").AsText(), "BYLAYER");
    ASSERT_EQ(again.entities.size(), Drawing().entities.size());
    for (size_t i = 0; i < again.entities.size(); ++i) {
        // Entities are compared by index, so their order has to survive as well. The coordinates
        // are compared exactly, with no tolerance.
        EXPECT_EQ(again.entities[i]->coordinates, Drawing().entities[i]->coordinates) << i;
        EXPECT_EQ(again.entities[i]->layer, Drawing().entities[i]->layer) << i;
        ASSERT_EQ(again.entities[i]->xdata.size(), Drawing().entities[i]->xdata.size()) << i;
        for (size_t k = 0; k < again.entities[i]->xdata.size(); ++k) {
            EXPECT_EQ(again.entities[i]->xdata[k].value.AsText(), Drawing().entities[i]->xdata[k].value.AsText());
        }
    }
    EXPECT_TRUE(HasApplication(again, "P$E2$P1"));
    EXPECT_TRUE(opened.skipped.empty());
}

// Runs the same test once for each DXF version, with the fixture's folder and drawing.
class EzdxfFiles : public DxfTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EzdxfFiles, OpenAndFillTheTableFromTheirPolyline) {
    if (!kEzdxfAvailable) GTEST_SKIP() << "ezdxf runs on Linux only";
    const std::string command = EzdxfCommand("write '" + directory.string() + "'");
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The parameter is part of the file name, so R12 opens ezdxf_R12.dxf. The names given at the
    // end must match those that the script writes.
    const DxfContents opened = OpenDxf(PathOf(std::string("ezdxf_") + GetParam() + ".dxf"));
    EXPECT_EQ(opened.drawing->variables.at("USERR1").AsDouble(), 250.0);
    EXPECT_TRUE(opened.skipped.empty());
    EXPECT_EQ(opened.notWritten.at("LINE"), 1);  // shown around the traverse, never written back
    EXPECT_EQ(opened.notWritten.at("CIRCLE"), 1);
    EXPECT_EQ(opened.drawing->context.size(), 2u);
    EntityRef outline;
    EntityRef point;
    for (const EntityRef& entity : opened.drawing->entities) {
        // Keeps the first polyline but the last point, whose extended data is the one checked
        // below.
        if (entity->kind == EntityKind::LightweightPolyline && !outline) outline = entity;
        if (entity->kind == EntityKind::Point) point = entity;
    }
    ASSERT_TRUE(outline && point);
    EXPECT_EQ(outline->layer, "Área");
    ASSERT_EQ(point->xdata.size(), 3u);
    EXPECT_EQ(point->xdata[2].value.AsText(), "Rua São João ★");

    // The import works through the application, so the opened file has to be its active drawing
    // before the polyline is queued as the user's selection.
    app->drawings = {opened.drawing};
    app->active = opened.drawing;
    Register();
    picker.selections.push_back({outline});
    table::StringGrid grid = table::NewTraverseTable();
    ImportPolyline(link, grid);
    ASSERT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(table::kDistance, 1), "50.000");
    // The first leg goes 30 east and 40 north, which gives the distance of 50. Its angle from
    // north is atan(30 / 40) = 36.87 degrees, or 36° 52' 12", written as degrees, a point, then
    // minutes and seconds.
    EXPECT_EQ(grid.Cell(table::kBearing, 1), "36.5212NE");
    EXPECT_EQ(grid.Cell(table::kNorth, 2), "100.000");
}

INSTANTIATE_TEST_SUITE_P(Versions, EzdxfFiles, ::testing::Values("R12", "R2000", "R2013"));

TEST_F(DxfTest, WhatIsNotDxfIsRefusedWithAMessage) {
    DrawSampleTraverse();
    const std::string good = PathOf("good.dxf");
    SaveDxf(Drawing(), good);
    // Opened as binary so that the half taken below is made of the file's own bytes, with no line
    // end translated.
    std::ifstream in(good, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string whole = content.str();
    const std::pair<const char*, std::string> cases[] = {
        {"empty.dxf", ""},
        {"text.dxf", "Ponto\tDistancia\r\n1\t10\r\n"},
        {"truncated.dxf", whole.substr(0, whole.size() / 2)},
        {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "garbage"}};
    for (const auto& [name, text] : cases) {
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before OpenDxf reads it.
        std::ofstream(PathOf(name), std::ios::binary) << text;
        try {
            OpenDxf(PathOf(name));
            ADD_FAILURE() << name << " was read";
        } catch (const DxfError& error) {
            // rfind from position 0 finds the prefix at the very start or not at all. The rest is
            // left open, since where the halved file breaks depends on what SaveDxf writes.
            EXPECT_EQ(std::string(error.what()).rfind("Arquivo DXF inválido: ", 0), 0u) << error.what();
        }
    }
    // A file that does not exist raises the same type, so a caller needs one handler for both.
    EXPECT_THROW(OpenDxf(PathOf("missing.dxf")), DxfError);
}

TEST_F(DxfTest, AFailedSaveSaysWhyInPortuguese) {
    DrawSampleTraverse();
    try {
        SaveDxf(Drawing(), PathOf("no/such/folder/file.dxf"));
        ADD_FAILURE() << "saved";
    } catch (const DxfError& error) {
        // The whole message is compared, path and reason included, as it is meant for the user.
        EXPECT_EQ(error.what(), "Não foi possível salvar " + PathOf("no/such/folder/file.dxf") + ": a pasta não existe");
    }
}

TEST(DxfText, CodePagesAndUnicodeEscapes) {
    // The literal is split after \xed because a hex escape takes every hex digit that follows, and
    // the "c" of "cio" is one.
    EXPECT_EQ(Utf8ToDxfText("Início €"), "In\xed" "cio \x80");
    EXPECT_EQ(Utf8ToDxfText("★ ok"), "\\U+2605 ok");
    const DxfTextEncoding cp1252 = DxfTextEncoding::CodePage("ANSI_1252");
    EXPECT_EQ(cp1252.ToUtf8("In\xed" "cio \x80 \\U+2605"), "Início € ★");
    // Escapes are resolved in UTF-8 text too, though such a file could hold the character itself.
    EXPECT_EQ(DxfTextEncoding::Utf8().ToUtf8("Início \\U+2605"), "Início ★");
    EXPECT_EQ(cp1252.ToUtf8("\\U+12"), "\\U+12");  // not an escape
    EXPECT_EQ(DxfTextEncoding::CodePage("ANSI_1251").ToUtf8("\xcf\xf0\xe8\xe2\xe5\xf2"), "Привет");
    EXPECT_EQ(DxfTextEncoding::CodePage("ansi_1250").ToUtf8("\x8a\xe8"), "Šč");
    EXPECT_EQ(DxfTextEncoding::CodePage("ANSI_1253").ToUtf8("\xc1"), "Α");
    // The byte \xe9 tells the two apart: it is é in 1252 but Ú in code page 850.
    EXPECT_EQ(DxfTextEncoding::CodePage("DOS850").ToUtf8("\xe9"), "é");  // an unknown page reads as 1252
}

}  // namespace
}  // namespace cad::builtin
