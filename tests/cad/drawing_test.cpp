/*
 * Runs DrawTraverse on small tables against the in-memory drawing and checks the entities, layers,
 * variables and commands it leaves there. A run connects, settles the scale in USERR1, picks a
 * start point, draws one point per leg and then the outline, and finally sends two commands. The
 * fixture queues the answers to the pick and the scale dialog beforehand, so a test changes those
 * queues, the drawing or log->fail before it calls DrawTraverse. Points are drawn row by row, so a
 * failure midway leaves the earlier ones in the drawing.
 */
#include "cad/drawing.h"

#include <gtest/gtest.h>

#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "tests/cad/cad_fixture.h"

namespace cad {
namespace {

using testing_support::CadFixture;
using testing_support::TableWithLegs;

// Flattens the extended data to "code:value" texts so that a whole list compares at once. Code
// 1001 carries the application name and 1000 a string.
std::vector<std::string> ApplicationsOf(const builtin::Entity& entity) {
    std::vector<std::string> values;
    for (const builtin::XData& x : entity.xdata) values.push_back(std::to_string(x.code) + ":" + x.value.AsText());
    return values;
}

class DrawTraverseTest : public CadFixture {
protected:
    void SetUp() override {
        CadFixture::SetUp();
        // Queues one start point for every test of this fixture; a test that needs another answer
        // must clear the queue first.
        picker.points.push_back(std::array<double, 3>{1000, 2000, 0});
    }
    // Matches the name exactly, case included. It throws when nothing matches, so a missing layer
    // fails the test by name instead of yielding a bad reference.
    const builtin::Layer& LayerNamed(const std::string& name) {
        for (const auto& layer : Drawing().layers) {
            if (layer->name == name) return *layer;
        }
        throw std::runtime_error("no layer " + name);
    }
};

// A CAD is registered, yet the log stays empty: the table is checked before any connection is
// attempted.
TEST_F(DrawTraverseTest, WithoutALegNothingHappens) {
    Register();
    DrawTraverse(link, table::NewTraverseTable());
    EXPECT_TRUE(log->calls.empty());
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(DrawTraverseTest, WithoutACadOnlyTheMessage) {
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", "Rua A"}}));
    ASSERT_EQ(windows.messages.size(), 1u);
    // The prefix is 32 bytes for 31 characters, because ã takes two bytes in UTF-8.
    EXPECT_EQ(windows.messages[0].substr(0, 32), "Erro: AutoCAD não encontrado!!!");
}

// Legs are offsets from the previous position: 1000 + 30 and 2000 + 40 give 1030, 2040. Points
// hold three coordinates, while the outline holds only x and y for each vertex.
TEST_F(DrawTraverseTest, OneLegFromThePickedStart) {
    Register();
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", "Rua São João"}}));
    EXPECT_TRUE(windows.messages.empty());
    EXPECT_EQ(Drawing().variables["USERR1"].AsDouble(), 500.0);  // the dialog was cancelled
    EXPECT_EQ(windows.events.front(), "Minimize");

    ASSERT_EQ(Drawing().entities.size(), 3u);
    const builtin::Entity& start = *Drawing().entities[0];
    const builtin::Entity& leg = *Drawing().entities[1];
    const builtin::Entity& outline = *Drawing().entities[2];
    EXPECT_EQ(start.coordinates, (std::vector<double>{1000, 2000, 0}));
    EXPECT_EQ(ApplicationsOf(start), (std::vector<std::string>{"1001:0", "1000:0.000", "1000:Início"}));
    EXPECT_EQ(leg.coordinates, (std::vector<double>{1030, 2040, 0}));
    EXPECT_EQ(ApplicationsOf(leg), (std::vector<std::string>{"1001:1", "1000:0.000", "1000:Rua São João"}));
    EXPECT_EQ(start.layer, "Pontos");
    EXPECT_EQ(start.color, 256);
    EXPECT_EQ(outline.kind, builtin::EntityKind::LightweightPolyline);
    EXPECT_EQ(outline.coordinates, (std::vector<double>{1000, 2000, 1030, 2040}));
    EXPECT_EQ(outline.layer, "AREA DA TABELA");
    EXPECT_EQ(LayerNamed("Pontos").color, 1);
    EXPECT_EQ(LayerNamed("AREA DA TABELA").color, 7);
    EXPECT_EQ(Drawing().variables["PDMODE"].AsInteger(), 34);
    EXPECT_EQ(Drawing().variables["PDSIZE"].AsDouble(), 1.0);
    EXPECT_EQ(Drawing().variables["CECOLOR"].AsText(), "256");
    EXPECT_EQ(Drawing().commands, (std::vector<std::string>{"_.estilos\r", "_.rotular  N 1  \r"}));
}

TEST_F(DrawTraverseTest, CallsInTheirOrder) {
    Register();
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}}));
    std::vector<std::string> calls;
    for (const std::string& call : log->calls) {
        if (call.rfind("Get ", 0) != 0) calls.push_back(call);  // the property reads between them aside
    }
    // The offset counts the connection's four GetVariable calls, so it holds only after the Get
    // reads have been filtered out. If ConnectToCad gains or loses a call, this number must
    // follow.
    const std::vector<std::string> drawingCalls(calls.begin() + 4, calls.end());  // after the connection's
    // The order carries meaning: a layer becomes active before anything is drawn on it, and each
    // application name is added before SetXData uses it. The commands come last, once all the
    // entities exist.
    const std::vector<std::string> expected = {
        "Call GetPoint", "Call GetVariable(USERR1)", "Call SetVariable(USERR1)",
        "Call Add(Pontos)", "Put color", "Put ActiveLayer", "Call SetVariable(CECOLOR)",
        "Call Add(0)", "Call AddPoint", "Call SetXData", "Put color",
        "Call Add(1)", "Call AddPoint", "Call SetXData", "Put color",
        "Call Add(AREA DA TABELA)", "Put color", "Put ActiveLayer", "Call SetVariable(CECOLOR)",
        "Call AddLightWeightPolyline", "Call SetVariable(PDMODE)", "Call SetVariable(PDSIZE)",
        "Call SendCommand(_.estilos\r)", "Call SendCommand(_.rotular  N 1  \r)"};
    EXPECT_EQ(drawingCalls, expected);
}

// A text typed into the scale dialog, whether the drawing goes ahead, and what USERR1 reads
// afterwards.
struct ScaleCase {
    std::string answer;
    bool drawn;
    double userr1;
};

class ScaleDialog : public DrawTraverseTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleDialog, Answers) {
    Register();
    windows.scaleAnswers.push_back(GetParam().answer);
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}}));
    // The index is fixed, so one more window event before the dialog breaks this line. The
    // trailing 500 is the value the dialog offers.
    EXPECT_EQ(windows.events[3], "InputQuery Indique a escala do desenho|Escala 1/|500");
    EXPECT_EQ(Drawing().variables["USERR1"].AsDouble(), GetParam().userr1);
    EXPECT_EQ(Drawing().entities.empty(), !GetParam().drawn);
    if (!GetParam().drawn) {
        EXPECT_EQ(windows.messages, std::vector<std::string>{"|Escala inválida. Desenho abortado!!!"});
    }
}

// Zero, empty text and letters are refused. A leading space is accepted but a trailing one is not,
// and a negative scale passes as it stands.
INSTANTIATE_TEST_SUITE_P(Texts, ScaleDialog, testing::Values(
    ScaleCase{"0", false, 0}, ScaleCase{"abc", false, 0}, ScaleCase{"250 ", false, 0}, ScaleCase{"", false, 0},
    ScaleCase{"-100", true, -100}, ScaleCase{" 250", true, 250}, ScaleCase{"1000", true, 1000}));

TEST_F(DrawTraverseTest, AScaleAlreadySetIsKeptWithoutAsking) {
    Register();
    Drawing().variables["USERR1"] = 250.0;
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}}));
    EXPECT_EQ(Drawing().variables["USERR1"].AsDouble(), 250.0);
    // rfind from position 0 tests only the start of the text, so npos means the event is not a
    // scale question.
    for (const std::string& event : windows.events) EXPECT_EQ(event.rfind("InputQuery", 0), std::string::npos);
    EXPECT_EQ(Drawing().entities.size(), 3u);
}

TEST_F(DrawTraverseTest, CancellingTheStartPointEndsWithNothingDrawn) {
    Register();
    picker.points.clear();
    // An empty entry stands for a cancelled pick. The failure reaches the caller as
    // AutomationError instead of being swallowed.
    picker.points.push_back(std::nullopt);
    EXPECT_THROW(DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}})), AutomationError);
    EXPECT_TRUE(Drawing().entities.empty());
}

// The start point and the first two legs stay, with no rollback, and row "4" is never reached. The
// outline is missing because it is drawn only after all the points.
TEST_F(DrawTraverseTest, ARefusedNameStopsAtItsRowWithoutAPolyline) {
    Register();
    EXPECT_THROW(DrawTraverse(link, TableWithLegs({{"1", "1", "1", ""}, {"2", "2", "2", ""}, {"a:b", "3", "3", ""},
                                             {"4", "4", "4", ""}})),
                 AutomationError);
    ASSERT_EQ(Drawing().entities.size(), 3u);  // "0", "1" and "2"
    for (const auto& entity : Drawing().entities) EXPECT_EQ(entity->kind, builtin::EntityKind::Point);
}

// The empty cell is in the second leg. The start and leg "1" are already drawn by then, which
// shows that numbers are converted row by row and not checked in advance.
TEST_F(DrawTraverseTest, ACoordinateThatIsNoNumberStopsTheDrawing) {
    Register();
    EXPECT_THROW(DrawTraverse(link, TableWithLegs({{"1", "1", "1", ""}, {"2", "", "2", ""}})), geometry::ConversionError);
    EXPECT_EQ(Drawing().entities.size(), 2u);
}

// Adding a name that exists returns the existing layer, so the colour written next replaces 3 with
// 1.
TEST_F(DrawTraverseTest, AnExistingLayerGetsItsColourBackWhenTheCadHandsItBack) {
    Register();
    Drawing().layers.push_back(std::make_shared<builtin::Layer>(builtin::Layer{"Pontos", 3}));
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}}));
    EXPECT_EQ(LayerNamed("Pontos").color, 1);
}

TEST_F(DrawTraverseTest, AnExistingLayerKeepsItsColourWhenTheCadRefusesToAddIt) {
    Register();
    Drawing().layers.push_back(std::make_shared<builtin::Layer>(builtin::Layer{"Pontos", 3}));
    // Only this one Add fails; the outline's layer is still added as usual. The existing layer is
    // then found by name and made active without a new colour.
    log->fail = [](const std::string& call, int) { return call == "Call Add(Pontos)"; };
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}}));
    EXPECT_EQ(LayerNamed("Pontos").color, 3);
    EXPECT_EQ(Drawing().entities[0]->layer, "Pontos");
}

// "PONTOS" differs from "Pontos" only in case, but here the search wants an exact match. With none
// found, the points land on the drawing's first layer, "0".
TEST_F(DrawTraverseTest, OnBricsCadAnInexactLayerNameFallsToTheFirstLayer) {
    Register("BricscadApp.AcadApplication");
    Drawing().layers.push_back(std::make_shared<builtin::Layer>(builtin::Layer{"PONTOS", 3}));
    log->fail = [](const std::string& call, int) { return call == "Call Add(Pontos)"; };
    DrawTraverse(link, TableWithLegs({{"1", "30", "40", ""}}));
    EXPECT_EQ(Drawing().entities[0]->layer, "0");
}

struct NameCase {
    std::string point;
    std::string application;
};

class ApplicationNames : public DrawTraverseTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ApplicationNames, AreEscapedThenTrimmed) {
    // The escaped name may be longer than the stored one, since trimming comes afterwards, but
    // never shorter.
    EXPECT_EQ(EscapeAppName(GetParam().point).size() >= GetParam().application.size(), true);
    Register();
    DrawTraverse(link, TableWithLegs({{GetParam().point, "1", "1", ""}}));
    ASSERT_EQ(Drawing().entities.size(), 3u);
    // Entity 0 is the start point with its own name "0", so the leg under test is entity 1. Its
    // name is also the last one registered.
    EXPECT_EQ(Drawing().entities[1]->xdata[0].value.AsText(), GetParam().application);
    EXPECT_EQ(Drawing().applications.back(), GetParam().application);
}

// Escaping before trimming decides the edge cases: the spaces around 7 become $E and survive,
// while tabs are not escaped and get trimmed away. In "P 1.2" the space gives $E and the dot $P,
// hence "P$E1$P2". A $ already in the name is left as it is.
INSTANTIATE_TEST_SUITE_P(Names, ApplicationNames, testing::Values(
    NameCase{"P1.2", "P1$P2"}, NameCase{"M 10+5", "M$E10$M5"}, NameCase{"A=B/C", "A$IB$BC"},
    NameCase{"P 1.2", "P$E1$P2"}, NameCase{"  7  ", "$E$E7$E$E"}, NameCase{"\t7\t", "7"}, NameCase{"$1", "$1"}));

}  // namespace
}  // namespace cad
