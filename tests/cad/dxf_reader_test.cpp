// Reading DXF written by other programs: line ends, long lines, binary
// files, counts that lie, extended data, planes, spaces and code pages, and
// the messages for what is not DXF.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <numbers>

#include "cad/builtin/dxf.h"
#include "cad/builtin/plane.h"

namespace cad::builtin {
namespace {

// A DXF text from its lines, each ended by `end`.
std::string Lines(std::initializer_list<std::string> lines, const std::string& end = "\n") {
    // The last line gets its terminator too. Group codes and values take turns, one a line, so a
    // well-formed list holds an even number of strings; the cases that break this do so on
    // purpose.
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// The ENTITIES section of a file holding the given entity lines.
std::string EntitiesFile(std::initializer_list<std::string> entities, const std::string& end = "\n") {
    return Lines({"0", "SECTION", "2", "ENTITIES"}, end) + Lines(entities, end) + Lines({"0", "ENDSEC", "0", "EOF"}, end);
}

// The reference points into the drawing that `contents` holds. With a temporary from ReadDxf it
// may be used within the same expression, but not kept for a later one.
const std::vector<EntityRef>& Entities(const DxfContents& contents) { return contents.drawing->entities; }

TEST(DxfReader, LineEndsOfEveryKindReadAlike) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        // PrintToString shows the line end as an escape, so a failure tells "\r" from "\r\n"
        // instead of printing the characters themselves.
        SCOPED_TRACE(testing::PrintToString(end));
        const DxfContents read = ReadDxf(EntitiesFile({"0", "POINT", "8", "Pontos", "10", "1.5", "20", "-2", "30", "3",
                                                       "0", "LWPOLYLINE", "90", "2", "10", "0", "20", "0", "10", "4", "20", "5"},
                                                      end),
                                         "a.dxf");
        // An ASSERT, since the lines below index the entities and must not run when there are
        // fewer.
        ASSERT_EQ(Entities(read).size(), 2u);
        // A point keeps three numbers, its height included, while the polyline below keeps x and y
        // alone, two numbers a vertex.
        EXPECT_EQ(Entities(read)[0]->coordinates, (std::vector<double>{1.5, -2, 3}));
        EXPECT_EQ(Entities(read)[0]->layer, "Pontos");
        EXPECT_EQ(Entities(read)[1]->coordinates, (std::vector<double>{0, 0, 4, 5}));
    }
}

TEST(DxfReader, LinesOfAnyLengthAreRead) {
    // Both lengths are well past the 255 bytes that DXF writers keep to in one extended data
    // string, so a reader with a fixed line buffer would cut or split them.
    const std::string longText(5000, 'x');
    const std::string longName(3000, 'y');
    const DxfContents read = ReadDxf(EntitiesFile({"0", "TEXT", "10", "0", "20", "0", "40", "1", "1", longText,
                                                   "0", "POINT", "10", "7", "20", "8", "1001", "P1", "1000", longName}),
                                     "long.dxf");
    // The TEXT counts among the context, not the entities, so the POINT is the one entity here.
    ASSERT_EQ(Entities(read).size(), 1u);
    ASSERT_EQ(read.drawing->context.size(), 1u);
    EXPECT_EQ(read.drawing->context[0].text, longText);
    // The application name under 1001 is an item of its own and comes first, which puts the long
    // string at index 1.
    ASSERT_EQ(Entities(read)[0]->xdata.size(), 2u);
    EXPECT_EQ(Entities(read)[0]->xdata[1].value.AsText(), longName);
}

TEST(DxfReader, CountsInTheFileAreNeverTrusted) {
    struct Case {
        const char* what;
        std::string file;
        // These are numbers of coordinates, two for each vertex: {4} stands for two vertices. A
        // file with no polyline to keep expects an empty list.
        std::vector<size_t> vertices;  // of each polyline read
    };
    // Group 90 announces the vertices, yet the groups 10 and 20 that follow decide. 1073741825 is
    // 2^30 + 1, and two coordinates for each would make 2^31 + 2, more than a signed 32-bit int
    // holds. The polyline without a count must not inherit the 2 of the one before it: its three
    // vertices give 6 coordinates. The LEADER yields no entity, whatever it announces.
    const Case cases[] = {
        {"a count near 2^30", EntitiesFile({"0", "LWPOLYLINE", "90", "1073741825", "10", "1", "20", "2", "10", "3", "20", "4"}), {4}},
        {"a count of 10^8", EntitiesFile({"0", "LWPOLYLINE", "90", "100000000", "10", "1", "20", "2"}), {2}},
        {"a count short of the vertices", EntitiesFile({"0", "LWPOLYLINE", "90", "1", "10", "1", "20", "2", "10", "3", "20", "4"}), {4}},
        {"no count, after a polyline with one",
         EntitiesFile({"0", "LWPOLYLINE", "90", "2", "10", "1", "20", "2", "10", "3", "20", "4",
                       "0", "LWPOLYLINE", "10", "9", "20", "9", "10", "8", "20", "8", "10", "7", "20", "7"}),
         {4, 6}},
        {"a leader's count", EntitiesFile({"0", "LEADER", "76", "1431655766", "10", "0", "20", "0"}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DxfContents read = ReadDxf(c.file, "counts.dxf");
        std::vector<size_t> vertices;
        // Sizes are gathered first and compared as one list, so a missing or surplus polyline
        // fails as plainly as a wrong length.
        for (const EntityRef& entity : Entities(read)) vertices.push_back(entity->coordinates.size());
        EXPECT_EQ(vertices, c.vertices);
    }
}

TEST(DxfReader, EachEntityOwnsTheExtendedDataAfterIt) {
    // The two kinds of owner that do not become entities, LINE and HATCH, come before a POINT with
    // no data of its own. Were their data held until the next entity kept, that point would
    // receive it.
    const DxfContents read = ReadDxf(EntitiesFile({"0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1", "1001", "LINHA", "1000", "de outro",
                                                   "0", "HATCH", "1001", "HACHURA", "1000", "também",
                                                   "0", "POINT", "10", "1", "20", "1",
                                                   "0", "POINT", "10", "2", "20", "2", "1001", "P2", "1000", "0.000", "1040", "2.5",
                                                   "1070", "3", "1071", "70000"}),
                                     "xdata.dxf");
    ASSERT_EQ(Entities(read).size(), 2u);
    EXPECT_TRUE(Entities(read)[0]->xdata.empty());
    const std::vector<XData>& tagged = Entities(read)[1]->xdata;
    // One item for each group, in file order: 1001, 1000, 1040, 1070, 1071. The indexes below
    // follow from that.
    ASSERT_EQ(tagged.size(), 5u);
    EXPECT_EQ(tagged[0].value.AsText(), "P2");
    EXPECT_EQ(tagged[2].value.AsDouble(), 2.5);
    // 70000 does not fit in 16 bits, so group 1071 has to be read wider than group 1070.
    EXPECT_EQ(tagged[4].value.AsInteger(), 70000);
    EXPECT_EQ(read.skipped.at("HATCH"), 1);
    EXPECT_TRUE(HasApplication(*read.drawing, "LINHA"));  // registered, though its data is not kept
}

TEST(DxfReader, PolylinesComeInWorldCoordinates) {
    const DxfContents read = ReadDxf(
        EntitiesFile({// seen from below: its x runs west
                      "0", "LWPOLYLINE", "70", "1", "38", "2", "10", "10", "20", "5", "42", "0.5", "10", "20", "20", "5",
                      "210", "0", "220", "0", "230", "-1",
                      // the old kind, with vertices and the end of their sequence
                      "0", "POLYLINE", "66", "1", "10", "0", "20", "0", "30", "4", "70", "0",
                      "0", "VERTEX", "10", "1", "20", "2", "0", "VERTEX", "10", "3", "20", "4", "0", "SEQEND",
                      // 3D: world vertices with their heights
                      "0", "POLYLINE", "66", "1", "70", "9", "0", "VERTEX", "10", "1", "20", "1", "30", "7", "70", "32",
                      "0", "VERTEX", "10", "2", "20", "2", "30", "8", "70", "32", "0", "SEQEND",
                      // a polyface mesh is a surface, not a polyline
                      "0", "POLYLINE", "66", "1", "70", "64", "0", "VERTEX", "10", "0", "20", "0", "70", "192", "0", "SEQEND"}),
        "planes.dxf");
    ASSERT_EQ(Entities(read).size(), 3u);
    const Entity& mirrored = *Entities(read)[0];
    // With the normal (0, 0, -1) the plane's x axis is the world's -x and its y axis stays, so
    // (10, 5) becomes (-10, 5) and (20, 5) becomes (-20, 5).
    EXPECT_EQ(mirrored.coordinates, (std::vector<double>{-10, 5, -20, 5}));
    ASSERT_TRUE(mirrored.shape);
    EXPECT_TRUE(mirrored.shape->closed);
    // The vertices as written are kept beside the world ones, because bulge and elevation are
    // measured in the polyline's own plane.
    EXPECT_EQ(mirrored.shape->objectVertices, (std::vector<double>{10, 5, 20, 5}));
    // One bulge for each vertex: the second vertex has no group 42 and gets 0, which keeps the
    // list in step with the vertices. The sign stays as written although the plane is mirrored.
    EXPECT_EQ(mirrored.shape->bulges, (std::vector<double>{0.5, 0}));
    EXPECT_EQ(mirrored.shape->elevation, 2);

    EXPECT_EQ(Entities(read)[1]->coordinates, (std::vector<double>{1, 2, 3, 4}));
    // For the old kind the elevation comes from group 30 of the POLYLINE itself, not from its
    // vertices.
    EXPECT_EQ(Entities(read)[1]->shape->elevation, 4);
    // The flags are 9, that is 8 for a 3D polyline and 1 for a closed one. x and y go to the
    // coordinates as in the flat kinds, and the heights go to `z`, one for each vertex.
    EXPECT_EQ(Entities(read)[2]->coordinates, (std::vector<double>{1, 1, 2, 2}));
    EXPECT_TRUE(Entities(read)[2]->shape->closed);
    EXPECT_EQ(Entities(read)[2]->shape->z, (std::vector<double>{7, 8}));
    // The mesh is counted under a key of its own, apart from plain polylines, so the user can be
    // told what was left out.
    EXPECT_EQ(read.skipped.at("POLYLINE (malha)"), 1);
}

TEST(DxfReader, BulgesOfNumbersNoArcFitsAreDrawnStraight) {
    // The first side runs from -1e308 to 1e308, and the difference, 2e308, overflows a double to
    // infinity. The third vertex is not a number at all. Neither gives a radius or centre, so the
    // sides must fall back to straight ones.
    const DxfContents read = ReadDxf(EntitiesFile({"0", "LWPOLYLINE", "70", "1", "10", "-1e308", "20", "0", "42", "1",
                                                   "10", "1e308", "20", "0", "42", "0.5", "10", "nan", "20", "inf", "42", "2"}),
                                     "extremos.dxf");
    ASSERT_EQ(Entities(read).size(), 1u);
    const std::vector<double> outline = PolylineOutline(*Entities(read)[0]);
    // Three vertices and the return to the first make at least 4 points of two numbers, hence 8.
    ASSERT_GE(outline.size(), 8u);  // every side, the closing one too, ends at its vertex
    // The number before the last is the x of the final point. It equals the first vertex's x
    // exactly, which shows that the closing side was drawn back to its start.
    EXPECT_EQ(outline[outline.size() - 2], -1e308);
}

TEST(DxfReader, OnlyTheModelSpaceGoesIntoTheModel) {
    // Group 67 with the value 1 puts an entity in paper space; 0 or no group 67 means the model.
    // The *Model_Space block is there to show that it is not counted as a block of the user's.
    const DxfContents read = ReadDxf(
        Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "PORTA", "10", "1", "20", "0",
               "0", "POINT", "10", "5", "20", "5", "0", "LINE", "8", "0", "10", "1", "20", "0", "11", "3", "21", "0", "0", "ENDBLK",
               "0", "BLOCK", "2", "*Model_Space", "0", "ENDBLK", "0", "ENDSEC"}) +
            EntitiesFile({"0", "POINT", "67", "1", "10", "1", "20", "1", "0", "LWPOLYLINE", "67", "1", "10", "0", "20", "0",
                          "0", "INSERT", "2", "PORTA", "8", "Portas", "0", "INSERT", "2", "JANELA",
                          "0", "POINT", "67", "0", "10", "2", "20", "2"}),
        "spaces.dxf");
    ASSERT_EQ(Entities(read).size(), 1u);  // a block's point is not the model's
    EXPECT_EQ(Entities(read)[0]->coordinates[0], 2);
    // What lies in paper space is counted by its kind with the space added, so it stays apart from
    // entities skipped for their kind.
    EXPECT_EQ(read.skipped.at("POINT (espaço do papel)"), 1);
    EXPECT_EQ(read.skipped.at("LWPOLYLINE (espaço do papel)"), 1);
    EXPECT_EQ(read.skipped.at("INSERT"), 1);  // of a block the file does not define
    // Both INSERTs count, the drawn one and the one of an undefined block, since neither would be
    // in a file saved from this drawing.
    EXPECT_EQ(read.notWritten.at("INSERT"), 2);
    EXPECT_EQ(read.notWritten.at("BLOCK"), 1);
    ASSERT_EQ(read.drawing->context.size(), 1u);  // the block's line, from its base point, on the INSERT's layer
    // The block's base point (1, 0) is taken from the line's ends (1, 0) and (3, 0), giving (0, 0)
    // and (2, 0). The INSERT has no position of its own and so stands at the origin.
    EXPECT_EQ(read.drawing->context[0].path, (std::vector<double>{0, 0, 2, 0}));
    // Inside the block the line is on layer "0", which takes the layer of the INSERT. A line on a
    // named layer would be no test of this.
    EXPECT_EQ(read.drawing->context[0].layer, "Portas");
}

TEST(DxfReader, BlocksAreDrawnWhereTheyAreInserted) {
    // Returns a copy of the first item, so it outlives a temporary DxfContents given as the
    // argument. With no item, `at` throws and the test fails instead of reading past the end.
    const auto arcOf = [](const DxfContents& read) { return read.drawing->context.at(0); };
    const std::string blocks =
        Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "ARVORE", "10", "0", "20", "0",
               "0", "ARC", "10", "1", "20", "0", "40", "1", "50", "0", "51", "90", "0", "ENDBLK",
               // blocks that insert each other: drawn to a bounded depth, never without end
               "0", "BLOCK", "2", "A", "0", "INSERT", "2", "B", "0", "LINE", "11", "1", "0", "ENDBLK",
               "0", "BLOCK", "2", "B", "0", "INSERT", "2", "A", "0", "ENDBLK", "0", "ENDSEC"});
    // Turned a quarter and doubled: the centre (1, 0) goes to (10, 12), the arc to 90..180 degrees.
    const DxfContents turned = ReadDxf(blocks + EntitiesFile({"0", "INSERT", "2", "arvore", "10", "10", "20", "10",
                                                              "41", "2", "42", "2", "50", "90"}),
                                       "blocos.dxf");
    // The INSERT names the block "arvore" while it is defined as "ARVORE", so getting an arc at
    // all shows that block names match whatever their case.
    const ContextItem arc = arcOf(turned);
    EXPECT_EQ(arc.kind, ContextItem::Kind::Arc);
    // The quarter turn goes through sine and cosine, whose rounding leaves tiny errors, so the
    // results are compared within a tolerance.
    EXPECT_NEAR(arc.x, 10, 1e-12);
    EXPECT_NEAR(arc.y, 12, 1e-12);
    EXPECT_NEAR(arc.radius, 2, 1e-12);
    EXPECT_NEAR(arc.start, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(arc.end, std::numbers::pi, 1e-12);
    // Mirrored by a negative scale: 0..90 degrees become 90..180.
    const ContextItem mirrored = arcOf(ReadDxf(blocks + EntitiesFile({"0", "INSERT", "2", "ARVORE", "41", "-1"}), "b.dxf"));
    EXPECT_NEAR(mirrored.x, -1, 1e-12);
    // Mirroring sends 0 degrees to 180 and leaves 90 where it is, which also reverses the
    // direction. Arcs run counterclockwise, so the ends are swapped: start 90, end 180. Unswapped,
    // the arc would cover the other three quarters.
    EXPECT_NEAR(mirrored.start, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(mirrored.end, std::numbers::pi, 1e-12);
    // Stretched one way only: no longer round, drawn as its outline.
    EXPECT_EQ(arcOf(ReadDxf(blocks + EntitiesFile({"0", "INSERT", "2", "ARVORE", "42", "3"}), "b.dxf")).kind,
              ContextItem::Kind::Path);
    const DxfContents cycle = ReadDxf(blocks + EntitiesFile({"0", "INSERT", "2", "A"}), "ciclo.dxf");
    // The depths 0 to 16 make 17 levels. The odd ones belong to B, which holds an INSERT and no
    // line, so 9 lines remain. A change to the depth limit changes this number.
    EXPECT_EQ(cycle.drawing->context.size(), 9u);  // A's line at depths 0, 2, ... 16
}

TEST(DxfReader, ContextIsShownInTheWorldsPlane) {
    const DxfContents read = ReadDxf(
        EntitiesFile({"0", "LINE", "8", "Muro", "10", "0", "20", "0", "11", "3", "21", "4",
                      "0", "CIRCLE", "10", "1", "20", "1", "40", "2",
                      "0", "ARC", "10", "5", "20", "0", "40", "1", "50", "0", "51", "90", "210", "0", "220", "0", "230", "-1",
                      "0", "MTEXT", "10", "0", "20", "10", "40", "2", "41", "30", "3", "Lote {\\fArial;12}", "1", "\\PQuadra \\U+2605",
                      "101", "Embedded Object", "10", "1", "11", "50", "21", "9", "40", "80"}),
        "context.dxf");
    const std::vector<ContextItem>& context = read.drawing->context;
    // The items keep the order of the file, LINE, CIRCLE, ARC, MTEXT, and the indexes below rely
    // on it.
    ASSERT_EQ(context.size(), 4u);
    EXPECT_EQ(context[0].layer, "Muro");
    EXPECT_EQ(context[0].path, (std::vector<double>{0, 0, 3, 4}));
    EXPECT_EQ(context[1].kind, ContextItem::Kind::Arc);
    // A circle has no kind of its own here: it is an arc of a full turn. The difference is
    // checked, not the ends, so any starting angle will do.
    EXPECT_NEAR(context[1].end - context[1].start, 2 * std::numbers::pi, 1e-12);
    // The arc of a plane seen from below: centre mirrored, from 90 to 180 degrees.
    EXPECT_EQ(context[2].x, -5);
    EXPECT_NEAR(context[2].start, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(context[2].end, std::numbers::pi, 1e-12);
    // The piece in group 3 comes before the one in group 1 and the two are joined. The braces and
    // the font change are dropped, \P becomes a line break and the \U+ escape its character.
    EXPECT_EQ(context[3].text, "Lote 12\nQuadra ★");
    EXPECT_EQ(context[3].width, 30);  // the embedded object's groups are not the text's
    // Groups 11 and 21 give an MTEXT its direction. Taking the embedded object's 50 and 9 would
    // turn the text.
    EXPECT_EQ(context[3].rotation, 0);
    // 10 less the height of 2. With the embedded object's 40, which says 80, the baseline would
    // fall far below.
    EXPECT_EQ(context[3].y, 8);  // the first baseline, a height below the top
    EXPECT_EQ(read.notWritten.at("LINE"), 1);
    // Context counts under `notWritten`, because it is shown though not saved. `skipped` is for
    // what is not shown either.
    EXPECT_TRUE(read.skipped.empty());
    EXPECT_EQ(read.drawing->layers.back()->name, "Muro");  // used, never defined: there all the same
}

TEST(DxfReader, TextsInTheFilesCodePage) {
    // Builds a file whose header names its version and code page before any other text, with one
    // point whose layer name is in the bytes under test.
    auto file = [](const std::string& version, const std::string& codePage, const std::string& layer) {
        return Lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", version, "9", "$DWGCODEPAGE", "3", codePage,
                      "0", "ENDSEC"}) +
               EntitiesFile({"0", "POINT", "8", layer, "10", "0", "20", "0"});
    };
    // The same byte differs by page: \xd3 is У in 1251 but Ó in 1252, so a reader that ignores the
    // header gets another name. The second case mixes a byte of the page with an escape, and the
    // third writes the page's name in small letters.
    const std::pair<std::string, std::string> cases[] = {
        {file("AC1015", "ANSI_1251", "\xd3\xf7\xe0\xf1\xf2\xee\xea"), "Участок"},
        {file("AC1015", "ANSI_1252", "\xc1rea \\U+2605"), "Área ★"},
        {file("AC1009", "ansi_1250", "Pozemek \xe8. 5"), "Pozemek č. 5"},
        {file("AC1021", "ANSI_1251", "Área"), "Área"},  // UTF-8 from R2007, whatever the page
    };
    // The temporary contents last until the end of the whole expression, so the layer can be
    // compared without keeping them.
    for (const auto& [content, layer] : cases) EXPECT_EQ(Entities(ReadDxf(content, "page.dxf"))[0]->layer, layer);
}

// A binary DXF of the groups, with codes of two bytes (R13 on) or one.
std::string BinaryFile(const std::vector<std::pair<int, std::string>>& groups, bool twoByteCodes) {
    // The length is given because the signature ends in a NUL, which a plain C string would drop:
    // 18 letters and blanks, CR, LF, \x1a and NUL make 22.
    std::string bytes("AutoCAD Binary DXF\r\n\x1a\0", 22);
    for (const auto& [code, value] : groups) {
        if (twoByteCodes || code >= 255) {
            // With one-byte codes, 255 marks that a two-byte code follows. Code 1001, which is
            // 0x3E9, goes out as FF E9 03, and as E9 03 when all codes have two bytes.
            if (!twoByteCodes) bytes += '\xff';
            bytes += static_cast<char>(code & 0xFF);
            bytes += static_cast<char>(code >> 8);
        } else {
            bytes += static_cast<char>(code);
        }
        // The code alone settles how a value is stored, as no type is written. These ranges are
        // eight-byte doubles, 60 to 79 are two-byte integers, and the rest goes out as text, so a
        // list given here must keep to codes that fit this.
        if ((code >= 10 && code < 60) || (code >= 1010 && code < 1060)) {
            double number = 0;
            std::from_chars(value.data(), value.data() + value.size(), number);
            char raw[8];
            std::memcpy(raw, &number, 8);
            bytes.append(raw, 8);
        } else if (code >= 60 && code < 80) {
            int whole = 0;
            std::from_chars(value.data(), value.data() + value.size(), whole);
            const auto number = static_cast<std::int16_t>(whole);
            // Low byte first: 1 becomes 01 00, and -3 would become FD FF.
            bytes += static_cast<char>(number & 0xFF);
            bytes += static_cast<char>((number >> 8) & 0xFF);
        } else {
            bytes += value;
            bytes += '\0';
        }
    }
    return bytes;
}

TEST(DxfReader, BinaryFilesOfBothCodeWidths) {
    // The list has each form of value: text, a 16-bit integer in 62, doubles in 10 to 30 and in
    // 1040. The codes from 1000 up need the 255 mark in the one-byte form.
    const std::vector<std::pair<int, std::string>> groups = {
        {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {8, "Pontos"}, {62, "1"}, {10, "1.25"}, {20, "-3.5"}, {30, "0"},
        {1001, "P1"}, {1000, "Rua"}, {1040, "4.5"}, {0, "ENDSEC"}, {0, "EOF"}};
    for (const bool twoByteCodes : {true, false}) {
        SCOPED_TRACE(twoByteCodes);
        const DxfContents read = ReadDxf(BinaryFile(groups, twoByteCodes), "binario.dxf");
        ASSERT_EQ(Entities(read).size(), 1u);
        // Exact comparison holds because 1.25, -3.5 and 4.5 have exact binary forms and travel as
        // raw doubles.
        EXPECT_EQ(Entities(read)[0]->coordinates, (std::vector<double>{1.25, -3.5, 0}));
        EXPECT_EQ(Entities(read)[0]->color, 1);
        ASSERT_EQ(Entities(read)[0]->xdata.size(), 3u);
        EXPECT_EQ(Entities(read)[0]->xdata[1].value.AsText(), "Rua");
        EXPECT_EQ(Entities(read)[0]->xdata[2].value.AsDouble(), 4.5);
    }
}

TEST(DxfReader, WhatIsReadAsWritersMeantIt) {
    struct Case {
        const char* what;
        std::string file;
        double x;
    };
    // Each file strays from the plain form in one way and must still give one point. The file
    // without EOF is accepted because its section was closed by ENDSEC. The bytes after EOF hold a
    // NUL, hence the explicit length of 9.
    const Case cases[] = {
        {"a decimal comma", EntitiesFile({"0", "POINT", "10", "-6,25", "20", "0"}), -6.25},
        {"blanks around codes and values", EntitiesFile({" 0 ", "POINT", " 10", " +7.5 ", "20", "0"}), 7.5},
        {"no EOF after the last section", Lines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "3", "0", "ENDSEC"}), 3},
        {"bytes after EOF", EntitiesFile({"0", "POINT", "10", "4"}) + std::string("\x1a\0garbage", 9), 4},
        {"a comment first", Lines({"999", "escrito à mão"}) + EntitiesFile({"0", "POINT", "10", "5"}), 5},
        {"blank lines at the end", EntitiesFile({"0", "POINT", "10", "6"}) + "\n\n  \n", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DxfContents read = ReadDxf(c.file, "x.dxf");
        ASSERT_EQ(Entities(read).size(), 1u);
        EXPECT_EQ(Entities(read)[0]->coordinates[0], c.x);
    }
}

TEST(DxfReader, WhatIsNotDxfIsRefusedSayingWhatAndWhere) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "o arquivo termina antes do fim (EOF)"},
        {"Ponto\tDistancia\r\n1\t10\r\n", "código de grupo inválido 'Ponto?Distancia' na linha 1"},
        {EntitiesFile({"0", "POINT", "10", "x1"}), "número inválido 'x1' na linha 7"},
        {EntitiesFile({"0", "POINT", "62", "vermelho"}), "número inteiro inválido 'vermelho' na linha 7"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10"}), "o arquivo termina no meio de um grupo na linha 7"},
        {Lines({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "1"}), "o arquivo termina antes do fim (EOF)"},
        {EntitiesFile({"0", "POINT", "", "1"}), "linha vazia no lugar de um código de grupo na linha 7"},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\0\0SECTION\0\x02\0ENTITIES\0\x0a\0\x01", 24),
         "o arquivo termina no meio de um grupo no byte 43"},
    };
    for (const auto& [file, message] : cases) {
        try {
            ReadDxf(file, "ruim.dxf");
            // Reached when nothing was thrown. Another type of exception is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "read: " << testing::PrintToString(file);
        } catch (const DxfError& error) {
            EXPECT_EQ(error.what(), "Arquivo DXF inválido: " + message);
        }
    }
}

TEST(DxfReader, LayersAreFoundByNameWhateverTheirCase) {
    const DxfContents read = ReadDxf(
        Lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "Divisa", "62", "-3",
               "0", "LAYER", "2", "DIVISA", "62", "5", "0", "ENDTAB", "0", "ENDSEC"}) +
            EntitiesFile({"0", "POINT", "8", "divisa", "10", "0", "20", "0"}),
        "layers.dxf");
    // The second definition and the point's "divisa" both find the layer already there, so neither
    // adds one.
    ASSERT_EQ(read.drawing->layers.size(), 2u);  // "0" and "Divisa"
    EXPECT_EQ(read.drawing->layers[1]->name, "Divisa");
    // The first definition gives the spelling and the later one the colour: 5 replaces the -3.
    EXPECT_EQ(read.drawing->layers[1]->color, 5);
}

}  // namespace
}  // namespace cad::builtin
