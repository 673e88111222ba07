#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/automation.h"
#include "cad/window_system.h"

namespace cad {

// The connection to the CAD, rebuilt by every CAD operation.
struct tAcadParams {
    Variant AcadApp;                // the CAD application; kept when an attachment fails
    std::int32_t MajorVersion = 0;  // the first two characters of VersionText
    WindowHandle MainWindow = 0;    // the CAD's top-level window, found by its caption
    Variant ViewSize;
    Variant ViewCtr;
    Variant VsMax;
    Variant VsMin;
    std::string SelectionSetName;   // "SELECAO" and five digits
    std::string VersionText;
    std::string FullNameText;
    bool IsBricsCad = false;        // attached through "BricscadApp.AcadApplication"
    bool IsGstarCad = false;        // once attached through "GstarCad.Application"
};

class CadLink;

// The built-in drawing's identifier, tried after every CAD's, so a CAD wins.
inline constexpr char kBuiltInDrawingProgId[] = "Quorvel.Desenho";

// The identifiers ConnectToCad tries, in order.
const std::vector<std::string>& CadProgIds();

// Attaches to the running CAD and fills the link's CadConnection. Shows a
// message and gives false when no CAD answers, or when one answers but a call
// fails (a command is active, no drawing can be opened).
bool ConnectToCad(CadLink& link);

// The active drawing of the attached CAD.
ObjectRef ActiveDocument(const CadLink& link);

// Sends a command line (a carriage return is added): SendCommand from major
// version 15 on, otherwise a WM_COPYDATA block of 256 bytes to the CAD's
// window. False when nothing could be sent.
bool SendCadCommand(CadLink& link, const std::string& text);

// Deletes the previous selection set (not on BricsCAD, failures ignored) and
// gives a fresh name.
std::string RenewSelectionSetName(CadLink& link, const std::string& previous);
// "SELECAO" and the number in five digits: 42 gives SELECAO00042.
std::string SelectionSetName(int number);

// The policy of the OLE message filter, which keeps calls to a busy CAD from
// failing at once.
inline constexpr std::uint32_t kServerCallIsHandled = 0;
inline constexpr std::uint32_t kRejectRetryLater = 2;
inline constexpr std::uint32_t kRetryAtOnce = 99;
inline constexpr std::uint32_t kCancelCall = 0xFFFFFFFF;  // -1
inline constexpr std::uint32_t kPendingMessageWaitDefProcess = 2;

std::uint32_t HandleInComingCall();
std::uint32_t RetryRejectedCall(std::int32_t tickCount, std::uint32_t rejectType);
std::uint32_t MessagePending();

// Register and revoke the message filter; COM exists only on Windows.
void RegisterMessageFilter();
void RevokeMessageFilter();

// COM for the calling thread, a single-threaded apartment, while it lives;
// nothing outside Windows. The program holds one from before its first
// window until after the CAD references are released.
class AutomationApartment {
public:
    AutomationApartment();
    AutomationApartment(const AutomationApartment&) = delete;
    AutomationApartment& operator=(const AutomationApartment&) = delete;
    ~AutomationApartment();

private:
    bool initialised_ = false;  // undone at the end only when it succeeded
};

}  // namespace cad
