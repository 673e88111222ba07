// The CAD link through real COM against the test automation server in
// another process: attaching by identifier, the connection's messages, a
// drawn traverse, the table filled from the server's polyline, and the
// window-message channel of old CAD versions.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cad/com/dispatch_object.h"
#include "cad/com/win32_windows.h"
#include "cad/cad_link.h"
#include "cad/drawing.h"
#include "cad/polyline_import.h"
#include "table/text_exchange.h"
#include "tests/cad/cad_fixture.h"
#include "tests/cad/com/apartment_environment.h"
#include "tests/cad/com/drawing_description.h"
#include "tests/cad/com/server_process.h"
#include "tests/cad/com/test_cad_server.h"

namespace cad {
namespace {

using testing_support::kControlProgId;
using testing_support::kServerCaption;

const auto* const apartment = ::testing::AddGlobalTestEnvironment(new testing_support::ApartmentEnvironment);

const std::string kNotFound =
    "Erro: AutoCAD não encontrado!!!|O AutoCAD deve estar aberto para que o sistema possa funcionar.";
const std::string kBusy =
    "Erro no AutoCAD !!!|Existe um comando ativo no Autocad.\rFinalize o comando e execute esta função novamente.";

// The scripted window system with the real windows of Windows: the server's
// window is found by its title and receives the WM_COPYDATA blocks from a
// window of this process.
class Win32ScriptedWindows : public testing_support::ScriptedWindows {
public:
    Win32ScriptedWindows()
        : application_(CreateWindowExW(0, L"STATIC", L"Quorvel aplicação", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr)) {}
    ~Win32ScriptedWindows() override { DestroyWindow(application_); }

    WindowHandle ApplicationWindow() override { return reinterpret_cast<WindowHandle>(application_); }
    WindowHandle FindWindowByTitle(const std::string& title) override { return com::FindWindowByTitle(title); }
    bool SendCopyData(WindowHandle target, const std::string& block) override {
        return com::SendCopyData(target, ApplicationWindow(), block);
    }

private:
    HWND application_;
};

// The server is started once for the suite and reset before each test.
class ComServerTest : public ::testing::Test {
protected:
    // The program's message filter is registered, as while its main window lives.
    static void SetUpTestSuite() {
        RegisterMessageFilter();
        server = std::make_unique<testing_support::ServerProcess>();
        control = &server->Control();
    }
    static void TearDownTestSuite() {
        control = nullptr;
        server.reset();
        RevokeMessageFilter();
    }

    void SetUp() override {
        ASSERT_NE(control, nullptr);
        control->Call("Reset");
        link.SetWindowSystem(&windows);
    }

    static void Serve(const std::string& progId, const std::string& version, bool drawingOpen = true) {
        control->Call("Register", {progId, version, std::int32_t{drawingOpen ? 1 : 0}});
    }
    static std::vector<std::string> Texts(const Variant& list) {
        std::vector<std::string> texts;
        for (const Variant& item : std::get<VariantArray>(list.value)) texts.push_back(item.AsText());
        return texts;
    }
    static std::vector<std::string> CallsTo(const std::string& progId) { return Texts(control->Call("Calls", {progId})); }
    static std::string DrawingOf(const std::string& progId) { return control->Call("Describe", {progId}).AsText(); }

    static inline std::unique_ptr<testing_support::ServerProcess> server;
    static inline Object* control = nullptr;
    Win32ScriptedWindows windows;
    CadLink link;  // a fresh one for each test; it lets the server's objects go before the next
};

TEST_F(ComServerTest, TheFirstIdentifierThatAnswersIsTaken) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> served;  // identifier, version
        std::string answering;
        bool bricsCad;
        bool gstarCad;
    };
    const Case cases[] = {
        {{{"AutoCAD.Application.25", "25.0"}, {"AutoCAD.Application.14", "14.0"}}, "14.0", false, false},
        {{{"AutoCAD.Application.16", "16.2"}, {"GstarCad.Application", "20.0 Gstar"}}, "20.0 Gstar", false, true},
        {{{"GstarCad.Application", "20.0 Gstar"}, {"BricscadApp.AcadApplication", "21.2 Brics"}}, "21.2 Brics", true, false},
        {{{"BricscadApp.AcadApplication", "21.2 Brics"}, {"AutoCAD.Application", "24.1s"}}, "24.1s", false, false},
    };
    for (const Case& c : cases) {
        control->Call("Reset");
        for (const auto& [progId, version] : c.served) Serve(progId, version);
        link.CadConnection = {};
        link.CadConnection.IsBricsCad = true;  // cleared by every connection
        ASSERT_TRUE(ConnectToCad(link)) << c.answering;
        EXPECT_EQ(link.CadConnection.VersionText, c.answering);
        EXPECT_EQ(link.CadConnection.IsBricsCad, c.bricsCad) << c.answering;
        EXPECT_EQ(link.CadConnection.IsGstarCad, c.gstarCad) << c.answering;
        EXPECT_EQ(link.CadConnection.MainWindow, com::FindWindowByTitle(kServerCaption));
        EXPECT_NE(link.CadConnection.MainWindow, 0u);
    }
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(ComServerTest, TheConnectionReadsTheRecordInOrder) {
    Serve("AutoCAD.Application", "24.0s (Teste)");
    ASSERT_TRUE(ConnectToCad(link));
    EXPECT_EQ(link.CadConnection.MajorVersion, 24);
    EXPECT_EQ(link.CadConnection.FullNameText, "Quorvel CAD de Teste AutoCAD.Application");
    EXPECT_EQ(link.CadConnection.ViewSize.AsDouble(), 100.0);
    EXPECT_EQ(link.CadConnection.ViewCtr.AsDoubles().size(), 3u);
    EXPECT_EQ(link.CadConnection.SelectionSetName.substr(0, 7), "SELECAO");
    const std::vector<std::string> expected = {
        "Get Version", "Get FullName", "Get Caption", "Get ActiveDocument", "Get Name", "Get ActiveDocument",
        "Call GetVariable(VIEWSIZE)", "Call GetVariable(VIEWCTR)", "Call GetVariable(VSMAX)", "Call GetVariable(VSMIN)"};
    EXPECT_EQ(CallsTo("AutoCAD.Application"), expected);
}

TEST_F(ComServerTest, NoServedIdentifierGivesTheNotFoundMessage) {
    link.CadConnection.AcadApp = std::string("earlier");
    EXPECT_FALSE(ConnectToCad(link));
    EXPECT_EQ(windows.messages, std::vector<std::string>{kNotFound});
    EXPECT_EQ(link.CadConnection.AcadApp.AsText(), "earlier");
}

TEST_F(ComServerTest, AFailedOrRejectedCallGivesTheBusyMessage) {
    Serve("AutoCAD.Application", "24.0");
    control->Call("FailCall", {"AutoCAD.Application", "Get Caption"});
    EXPECT_FALSE(ConnectToCad(link));
    EXPECT_EQ(link.CadConnection.VersionText, "24.0");  // read before the failure

    // A CAD that rejects the calls.
    Serve("AutoCAD.Application", "24.0");
    control->Call("Reject", {std::int32_t{1}});
    EXPECT_FALSE(ConnectToCad(link));
    control->Call("Reject", {std::int32_t{0}});
    EXPECT_EQ(windows.messages, (std::vector<std::string>{kBusy, kBusy}));
}

TEST_F(ComServerTest, ACadWithoutADrawingOpensOne) {
    Serve("AutoCAD.Application", "24.0", false);
    ASSERT_TRUE(ConnectToCad(link));
    const std::vector<std::string> calls = CallsTo("AutoCAD.Application");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Call Add"), calls.end());
    EXPECT_EQ(DrawingOf("AutoCAD.Application").substr(0, 17), "name Desenho1.dwg");
}

// Three legs with accented names and neighbours, drawn at (1000, 2000) at 1/500.
table::StringGrid Traverse() {
    return testing_support::TableWithLegs({{"1", "30.000", "40.000", "Rua São João"},
                                           {"P 2", "30.000", "100.000", "Açude ★"},
                                           {"3", "0.000", "0.000", "Início"}});
}

// The same traverse drawn by the same code into a built-in drawing of this
// process, described as the server describes its own.
std::string DrawnInThisProcess() {
    testing_support::ScriptedWindows localWindows;
    localWindows.scaleAnswers.push_back("500");
    testing_support::ScriptedPicker picker;
    picker.points.push_back(std::array<double, 3>{1000, 2000, 0});
    auto app = std::make_shared<builtin::Application>();
    app->picker = &picker;
    app->drawings.push_back(builtin::NewDrawing("Desenho1.dwg"));
    app->active = app->drawings.back();
    CadLink localLink;
    localLink.SetWindowSystem(&localWindows);
    localLink.LocalObjects().Register(kBuiltInDrawingProgId, builtin::AutomationObject(app));
    DrawTraverse(localLink, Traverse());
    return testing_support::DescribeDrawing(*app->active);
}

TEST_F(ComServerTest, ADrawnTraverseIsTheSameAsInThisProcess) {
    const std::string expected = DrawnInThisProcess();
    ASSERT_NE(expected.find("point layer Pontos color 256 at[1030,2100,0,] 1001=text:P$E2 1000=text:0.000 "
                            "1000=text:Açude ★"),
              std::string::npos)
        << expected;
    ASSERT_NE(expected.find("command _.rotular  N 1  \r"), std::string::npos) << expected;

    Serve("AutoCAD.Application", "24.0s");
    control->Call("QueuePoint", {1000.0, 2000.0});
    windows.scaleAnswers.push_back("500");
    DrawTraverse(link, Traverse());
    EXPECT_EQ(DrawingOf("AutoCAD.Application"), expected);
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(ComServerTest, TheTableIsFilledFromTheServersPolyline) {
    Serve("AutoCAD.Application", "24.0s");
    control->Call("QueuePoint", {1000.0, 2000.0});
    windows.scaleAnswers.push_back("500");
    DrawTraverse(link, Traverse());
    control->Call("QueueSelection", {std::int32_t{-1}});  // the polyline, drawn last

    table::StringGrid imported = table::NewTraverseTable();
    ImportPolyline(link, imported);
    EXPECT_EQ(imported.RowCount(), 5);
    const std::vector<std::string> expected = {"30.000", "40.000", "30.000", "100.000", "0.000", "0.000"};
    std::vector<std::string> coordinates;
    for (int row = 1; row <= 3; ++row) {
        coordinates.push_back(imported.Cell(table::kEast, row));
        coordinates.push_back(imported.Cell(table::kNorth, row));
    }
    EXPECT_EQ(coordinates, expected);
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(ComServerTest, OldVersionsGetCommandsByWindowMessage) {
    Serve("AutoCAD.Application", "14.0");
    ASSERT_TRUE(ConnectToCad(link));
    ASSERT_NE(link.CadConnection.MainWindow, 0u);
    EXPECT_TRUE(SendCadCommand(link, "_.estilos"));
    EXPECT_FALSE(SendCadCommand(link, std::string(255, 'x')));  // would not fit the block with its return
    EXPECT_TRUE(SendCadCommand(link, std::string(254, 'y')));
    const std::string from = "from " + std::to_string(windows.ApplicationWindow());
    const std::vector<std::string> expected = {
        from + " dwData 1 cbData 256 text _.estilos\r rest zero",
        from + " dwData 1 cbData 256 text " + std::string(254, 'y') + "\r rest zero"};
    EXPECT_EQ(Texts(control->Call("CopyData")), expected);
    for (const std::string& call : CallsTo("AutoCAD.Application")) EXPECT_EQ(call.find("SendCommand"), std::string::npos);
}

TEST_F(ComServerTest, FromVersion15CommandsGoThroughSendCommand) {
    Serve("AutoCAD.Application", "15.0");
    ASSERT_TRUE(ConnectToCad(link));
    EXPECT_TRUE(SendCadCommand(link, "_.estilos"));
    const std::vector<std::string> calls = CallsTo("AutoCAD.Application");
    EXPECT_EQ(calls.back(), "Call SendCommand(_.estilos\r)");
    EXPECT_TRUE(Texts(control->Call("CopyData")).empty());
}

}  // namespace
}  // namespace cad
