/*
 * Finds a CAD to work with, reads its state into link.CadConnection and sends it commands.
 * ConnectToCad tries the identifiers in order, keeps the first object that answers and lets
 * ReadConnection fill the record. The functions that work on the drawing rely on that record, so a
 * connection must come first. The last functions hold the policy for calls between programs that
 * the Windows message filter asks for.
 */
#include "cad/connection.h"

#include <chrono>
#include <random>

#include "cad/cad_link.h"
#include "geometry/number_text.h"

namespace cad {

namespace {

constexpr char kBricsCad[] = "BricscadApp.AcadApplication";
constexpr char kGstarCad[] = "GstarCad.Application";

// The object answering to an identifier, in this process or another; null
// for any failure on the way.
ObjectRef Attach(CadLink& link, const std::string& progId) {
    try {
        // Objects of this process win over running programs registered under the same identifier.
        if (ObjectRef local = link.LocalObjects().Find(progId)) return local;
        return SystemRunningObject(progId);
    } catch (const AutomationError&) {
        return nullptr;
    }
}

void ReportBusyCad(CadLink& link) {
    link.Windows().ForceForegroundWindow(link.Windows().MainWindow());
    link.Windows().ShowMessage("Erro no AutoCAD !!!",
                          "Existe um comando ativo no Autocad.\rFinalize o comando e execute esta função novamente.");
}

// Steps that fill the record once a CAD answered; any failure throws.
void ReadConnection(CadLink& link, Object& app) {
    tAcadParams& CadConnection = link.CadConnection;
    CadConnection.VersionText = app.Get("Version").AsText();
    CadConnection.FullNameText = app.Get("FullName").AsText();
    // Only the first two characters count: "15.06" gives 15. SendCadCommand later chooses its
    // route by this number.
    const std::optional<std::int32_t> major = geometry::ParseWholeNumber(CadConnection.VersionText.substr(0, 2));
    if (!major) throw AutomationError("'" + CadConnection.VersionText.substr(0, 2) + "' is not a valid integer value");
    CadConnection.MajorVersion = *major;
    const std::string caption = app.Get("Caption").AsText();
    try {
        // Asking for the name makes a real call on the document, so a missing drawing shows up
        // here and not later.
        MemberObject(app, "ActiveDocument")->Get("Name");
    } catch (const AutomationError&) {  // no drawing open: open one
        MemberObject(app, "Documents")->Call("Add", {Omitted{}});
        MemberObject(app, "ActiveDocument")->Get("Name");
    }
    CadConnection.MainWindow = link.Windows().FindWindowByTitle(caption);
    const ObjectRef document = ActiveDocument(link);
    CadConnection.ViewSize = document->Call("GetVariable", {"VIEWSIZE"});
    CadConnection.ViewCtr = document->Call("GetVariable", {"VIEWCTR"});
    CadConnection.VsMax = document->Call("GetVariable", {"VSMAX"});
    CadConnection.VsMin = document->Call("GetVariable", {"VSMIN"});
    // The old name is still in the record from an earlier connection, and its selection set is
    // deleted before the new name replaces it.
    CadConnection.SelectionSetName = RenewSelectionSetName(link, CadConnection.SelectionSetName);
}

}  // namespace

// The order is the preference: identifiers without a version, then versions 14 to 25, and the
// built-in drawing last, so that it is taken only when none of the others answers.
const std::vector<std::string>& CadProgIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> list = {"AutoCAD.Application", kBricsCad, kGstarCad};
        for (int version = 14; version <= 25; ++version) list.push_back("AutoCAD.Application." + std::to_string(version));
        list.push_back(kBuiltInDrawingProgId);
        return list;
    }();
    return ids;
}

bool ConnectToCad(CadLink& link) {
    tAcadParams& CadConnection = link.CadConnection;
    CadConnection.IsBricsCad = false;
    ObjectRef app;
    for (const std::string& progId : CadProgIds()) {
        app = Attach(link, progId);
        if (!app) continue;
        if (progId == kBricsCad) CadConnection.IsBricsCad = true;
        if (progId == kGstarCad) CadConnection.IsGstarCad = true;
        break;
    }
    if (!app) {
        link.Windows().ForceForegroundWindow(link.Windows().MainWindow());
        link.Windows().ShowMessage("Erro: AutoCAD não encontrado!!!",
                              "O AutoCAD deve estar aberto para que o sistema possa funcionar.");
        return false;
    }
    // Stored before ReadConnection, which reaches the document through this field.
    CadConnection.AcadApp = app;
    try {
        ReadConnection(link, *app);
    } catch (const AutomationError&) {
        ReportBusyCad(link);
        return false;
    }
    return true;
}

// Asked for anew on each call, so it follows the user to another drawing. AcadApp must already
// hold an object.
ObjectRef ActiveDocument(const CadLink& link) {
    return MemberObject(*link.CadConnection.AcadApp.AsObject(), "ActiveDocument");
}

// From version 15 on the command goes by automation and a failure throws; older versions get a
// window message and a failure returns false.
bool SendCadCommand(CadLink& link, const std::string& text) {
    const tAcadParams& CadConnection = link.CadConnection;
    if (CadConnection.MajorVersion >= 15) {
        ActiveDocument(link)->Call("SendCommand", {text + "\r"});
        return true;
    }
    if (CadConnection.MainWindow == 0) return false;
    // The block holds the text, a carriage return and a NUL; a longer text
    // would be cut into another command, so it is not sent at all.
    constexpr size_t kBlockSize = 256;
    // 254 characters are the most that fit: with the carriage return and the NUL they fill the 256
    // bytes.
    if (text.size() > kBlockSize - 2) return false;
    std::string block(kBlockSize, '\0');
    // Replaces as many bytes as it writes, so the block keeps its size and the rest stays NUL.
    // "REGEN" fills bytes 0 to 4, and the carriage return is byte 5.
    block.replace(0, text.size() + 1, text + "\r");
    return link.Windows().SendCopyData(CadConnection.MainWindow, block);
}

// Pads to five digits: 42 gives "SELECAO00042". Longer numbers are kept whole.
std::string SelectionSetName(int number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return "SELECAO" + digits;
}

std::string RenewSelectionSetName(CadLink& link, const std::string& previous) {
    if (!previous.empty() && !link.CadConnection.IsBricsCad) {
        try {
            // The set may be gone already, for instance with its drawing, so a failure here does
            // not stop the renewal.
            MemberObject(*MemberObject(*ActiveDocument(link), "SelectionSets"), "Item", {previous})->Call("Delete");
        } catch (const AutomationError&) {
        }
    }
    std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> draw(0, 9999);
    // Zero is drawn again, which leaves 1 to 9999.
    int number = 0;
    while (number == 0) number = draw(random);
    return SelectionSetName(number);
}

std::uint32_t HandleInComingCall() { return kServerCallIsHandled; }

// COM passes the milliseconds since the call began. A callee that asks for a later retry is tried
// again up to 7499 and given up from 7500; other rejections cancel at once.
std::uint32_t RetryRejectedCall(std::int32_t tickCount, std::uint32_t rejectType) {
    return rejectType == kRejectRetryLater && tickCount < 7500 ? kRetryAtOnce : kCancelCall;
}

std::uint32_t MessagePending() { return kPendingMessageWaitDefProcess; }

#ifndef _WIN32  // Windows: cad/com/uOLEMessageFilter.cpp and cad/com/apartment.cpp
// Without COM there is nothing to register, and empty versions let callers do without platform
// checks.
void RegisterMessageFilter() {}
void RevokeMessageFilter() {}
AutomationApartment::AutomationApartment() { (void)initialised_; }
AutomationApartment::~AutomationApartment() = default;
#endif

}  // namespace cad
