#include <gtest/gtest.h>

#include <stdexcept>

#include "cad/connection.h"
#include "tests/cad/cad_fixture.h"

namespace cad {
namespace {

using testing_support::CadFixture;
using testing_support::ScriptedWindows;

// Both messages are compared whole, so the accents, the bar and the lone \r in kBusy are part of
// what is expected.
const std::string kNotFound =
    "Erro: AutoCAD não encontrado!!!|O AutoCAD deve estar aberto para que o sistema possa funcionar.";
const std::string kBusy =
    "Erro no AutoCAD !!!|Existe um comando ativo no Autocad.\rFinalize o comando e execute esta função novamente.";

class ConnectToCadTest : public CadFixture {};

// The text planted in AcadApp shows that a failed search leaves the field alone instead of
// clearing it.
TEST_F(ConnectToCadTest, NoCadShowsTheMessageAndKeepsTheOldReference) {
    link.CadConnection.AcadApp = std::string("earlier");
    EXPECT_FALSE(ConnectToCad(link));
    EXPECT_EQ(windows.messages, std::vector<std::string>{kNotFound});
    EXPECT_EQ(windows.events, std::vector<std::string>{"Foreground 2"});
    EXPECT_EQ(link.CadConnection.AcadApp.AsText(), "earlier");
}

// The major version is the leading number of the version text, here 24 from "24.0s (Quorvel)". The
// set name varies, so only its prefix and its length are checked.
TEST_F(ConnectToCadTest, FillsTheRecordInOrder) {
    Register();
    ASSERT_TRUE(ConnectToCad(link));
    EXPECT_TRUE(windows.messages.empty());
    EXPECT_EQ(link.CadConnection.VersionText, "24.0s (Quorvel)");
    EXPECT_EQ(link.CadConnection.MajorVersion, 24);
    EXPECT_EQ(link.CadConnection.MainWindow, ScriptedWindows::kCad);
    EXPECT_EQ(link.CadConnection.ViewSize.AsDouble(), 100.0);
    EXPECT_EQ(link.CadConnection.SelectionSetName.substr(0, 7), "SELECAO");
    EXPECT_EQ(link.CadConnection.SelectionSetName.size(), 12u);
    EXPECT_FALSE(link.CadConnection.IsBricsCad);
    // The whole log is compared, so an added, dropped or reordered read fails here. The four
    // GetVariable calls at the end are also the ones CallsInTheirOrder in drawing_test.cpp skips.
    const std::vector<std::string> expected = {
        "Get Version", "Get FullName", "Get Caption", "Get ActiveDocument", "Get Name", "Get ActiveDocument",
        "Call GetVariable(VIEWSIZE)", "Call GetVariable(VIEWCTR)", "Call GetVariable(VSMAX)", "Call GetVariable(VSMIN)"};
    EXPECT_EQ(log->calls, expected);
}

TEST_F(ConnectToCadTest, OpensADrawingWhenNoneIsOpen) {
    app->active = nullptr;
    Register();
    ASSERT_TRUE(ConnectToCad(link));
    ASSERT_NE(app->active, nullptr);
    EXPECT_EQ(CallsNamed("Add"), std::vector<std::string>{"Call Add"});
}

// Version and full name are in the record even though the connection fails, so a false result does
// not mean an untouched record.
TEST_F(ConnectToCadTest, ASingleDigitVersionIsABusyCad) {
    app->version = "9.0";
    app->fullName = "Old CAD";
    Register();
    EXPECT_FALSE(ConnectToCad(link));
    EXPECT_EQ(windows.messages, std::vector<std::string>{kBusy});
    EXPECT_EQ(link.CadConnection.VersionText, "9.0");
    EXPECT_EQ(link.CadConnection.FullNameText, "Old CAD");
}

// Get Caption is the third read, so the failure strikes halfway, after Version and FullName have
// succeeded.
TEST_F(ConnectToCadTest, AFailedCallIsABusyCad) {
    Register();
    log->fail = [](const std::string& call, int) { return call == "Get Caption"; };
    EXPECT_FALSE(ConnectToCad(link));
    EXPECT_EQ(windows.messages, std::vector<std::string>{kBusy});
}

// Each link keeps its own record, window system and objects: what one
// attaches to, or has registered, another does not see.
TEST_F(ConnectToCadTest, TwoLinksShareNothing) {
    Register();
    ASSERT_TRUE(ConnectToCad(link));
    CadLink other;
    ScriptedWindows otherWindows;
    other.SetWindowSystem(&otherWindows);
    EXPECT_FALSE(ConnectToCad(other));
    EXPECT_EQ(otherWindows.messages, std::vector<std::string>{kNotFound});
    EXPECT_TRUE(windows.messages.empty());
    EXPECT_EQ(link.CadConnection.VersionText, "24.0s (Quorvel)");
    EXPECT_EQ(other.CadConnection.VersionText, "");
}

// A CAD object that fails with an error of the program, not of automation.
class FaultyObject : public Object {
public:
    Variant Get(std::string_view, const Arguments&) override { throw std::logic_error("programming error"); }
    void Put(std::string_view, const Variant&) override { throw std::logic_error("programming error"); }
    Variant Call(std::string_view, const Arguments&) override { throw std::logic_error("programming error"); }
};

// Only automation failures mean "busy" or "not found"; an error of the
// program itself reaches the error reporter instead of passing for one.
TEST_F(ConnectToCadTest, AProgrammingErrorIsNotABusyCad) {
    // Every member of the object throws, so whichever one ConnectToCad uses first raises the
    // logic_error.
    link.LocalObjects().Register(kBuiltInDrawingProgId, std::make_shared<FaultyObject>());
    EXPECT_THROW(ConnectToCad(link), std::logic_error);
    EXPECT_TRUE(windows.messages.empty());
}

TEST_F(ConnectToCadTest, BricsCadIsMarkedAndKeepsItsSelectionSets) {
    Register("BricscadApp.AcadApplication");
    link.CadConnection.SelectionSetName = "SELECAO00042";
    // Naming the key is enough to create an empty set under it.
    Drawing().selectionSets["SELECAO00042"];
    ASSERT_TRUE(ConnectToCad(link));
    EXPECT_TRUE(link.CadConnection.IsBricsCad);
    EXPECT_EQ(Drawing().selectionSets.count("SELECAO00042"), 1u);

    Register("AutoCAD.Application");  // a CAD registered earlier in the list wins
    // Planted again so that the second connection starts from the same old set name as the first
    // and only the kind of CAD differs.
    link.CadConnection.SelectionSetName = "SELECAO00042";
    ASSERT_TRUE(ConnectToCad(link));
    EXPECT_FALSE(link.CadConnection.IsBricsCad);
    EXPECT_EQ(Drawing().selectionSets.count("SELECAO00042"), 0u);  // deleted at this connection
}

TEST_F(ConnectToCadTest, GstarCadStaysMarked) {
    Register("GstarCad.Application");
    ASSERT_TRUE(ConnectToCad(link));
    EXPECT_TRUE(link.CadConnection.IsGstarCad);
}

// The number is padded with zeros to five digits, which with the seven letters gives the 12
// characters FillsTheRecordInOrder expects.
TEST(SelectionSetName, FiveDigits) {
    EXPECT_EQ(SelectionSetName(7), "SELECAO00007");
    EXPECT_EQ(SelectionSetName(1234), "SELECAO01234");
    EXPECT_EQ(SelectionSetName(42), "SELECAO00042");
    EXPECT_EQ(SelectionSetName(9999), "SELECAO09999");
}

// The limit itself is excluded: 7499 ms still retries, 7500 ms cancels. Read as an unsigned 32-bit
// number, -5 would be 4294967291, far past the limit, and would cancel.
TEST(MessageFilter, RetriesABusyCadForSevenAndAHalfSeconds) {
    EXPECT_EQ(RetryRejectedCall(0, kRejectRetryLater), kRetryAtOnce);
    EXPECT_EQ(RetryRejectedCall(7499, kRejectRetryLater), kRetryAtOnce);
    EXPECT_EQ(RetryRejectedCall(7500, kRejectRetryLater), kCancelCall);
    EXPECT_EQ(RetryRejectedCall(-5, kRejectRetryLater), kRetryAtOnce);  // compared as signed
    EXPECT_EQ(RetryRejectedCall(10, 1), kCancelCall);                   // rejected outright
    EXPECT_EQ(HandleInComingCall(), 0u);
    EXPECT_EQ(MessagePending(), 2u);
}

class SendCadCommandTest : public CadFixture {};

// Version 15 sends through the document, which receives the text plus \r. Version 14 sends a
// copy-data block to the main window instead. Changing MajorVersion after connecting tries both on
// one connection.
TEST_F(SendCadCommandTest, ByTheChannelOfTheVersion) {
    Register();
    ASSERT_TRUE(ConnectToCad(link));
    link.CadConnection.MajorVersion = 15;
    EXPECT_TRUE(SendCadCommand(link, "_.estilos"));
    EXPECT_EQ(Drawing().commands, std::vector<std::string>{"_.estilos\r"});

    link.CadConnection.MajorVersion = 14;
    EXPECT_TRUE(SendCadCommand(link, "ZOOM E"));
    ASSERT_EQ(windows.copyDataSent.size(), 1u);
    EXPECT_EQ(windows.copyDataSent[0].size(), 256u);
    // The length 8 is given because the text holds a zero byte; built from the literal alone, the
    // string would end at \r.
    EXPECT_EQ(windows.copyDataSent[0].substr(0, 8), std::string("ZOOM E\r\0", 8));
    // 255 characters and the \r already fill 256 bytes, leaving no room for the closing zero. The
    // unchanged count below shows that nothing was sent, not even a shortened command.
    EXPECT_FALSE(SendCadCommand(link, std::string(255, 'x')));  // would not fit the block
    EXPECT_EQ(windows.copyDataSent.size(), 1u);

    // Without a window handle the old channel has no target, so the call reports false and sends
    // nothing.
    link.CadConnection.MainWindow = 0;
    EXPECT_FALSE(SendCadCommand(link, "ZOOM E"));
    EXPECT_EQ(windows.copyDataSent.size(), 1u);
}

}  // namespace
}  // namespace cad
