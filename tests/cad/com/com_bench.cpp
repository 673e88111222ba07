// Figures of the CAD link through real COM: a traverse of 500 legs drawn into
// the test automation server in another process, and its polyline read back
// into the table, and the same drawing with both COM sides in this process.
// Prints the fastest and the median of three runs, the
// automation calls per leg and the COM calls that reached the server.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/builtin/drawing_model.h"
#include "cad/com/object_dispatch.h"
#include "cad/cad_link.h"
#include "cad/drawing.h"
#include "cad/polyline_import.h"
#include "tests/cad/com/server_process.h"
#include "tests/cad/scripted_cad.h"

namespace {

using namespace cad;
using Clock = std::chrono::steady_clock;

constexpr int kLegs = 500;
constexpr int kRuns = 3;
constexpr char kCad[] = "AutoCAD.Application";

table::StringGrid LongTraverse() {
    std::vector<std::vector<std::string>> legs;
    for (int i = 1; i <= kLegs; ++i) {
        legs.push_back({std::to_string(i), std::to_string(i * 10) + ".000", std::to_string((i % 7) * 25) + ".000",
                        "Confrontante " + std::to_string(i)});
    }
    return testing_support::TableWithLegs(legs);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> times, int perLegDivisor) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s fastest %8.1f ms, median %8.1f ms, %6.3f ms per leg\n", what, times.front(),
                times[times.size() / 2], times.front() / perLegDivisor);
}

}  // namespace

int main() {
    const AutomationApartment apartment;
    testing_support::ServerProcess server;
    Object& control = server.Control();
    testing_support::ScriptedWindows windows;
    CadLink link;
    link.SetWindowSystem(&windows);
    const table::StringGrid traverse = LongTraverse();

    std::vector<double> drawing;
    std::vector<double> import;
    size_t automationCalls = 0;
    VariantArray incoming;
    for (int run = 0; run < kRuns; ++run) {
        control.Call("Reset");
        control.Call("Register", {kCad, "24.0s"});
        control.Call("QueuePoint", {1000.0, 2000.0});
        windows.scaleAnswers.push_back("500");
        link.Disconnect();
        const Clock::time_point start = Clock::now();
        DrawTraverse(link, traverse);
        drawing.push_back(Milliseconds(Clock::now() - start));
        automationCalls = std::get<VariantArray>(control.Call("Calls", {kCad}).value).size();
        incoming = std::get<VariantArray>(control.Call("IncomingCalls").value);

        control.Call("QueueSelection", {std::int32_t{-1}});
        table::StringGrid imported = table::NewTraverseTable();
        const Clock::time_point importStart = Clock::now();
        ImportPolyline(link, imported);
        import.push_back(Milliseconds(Clock::now() - importStart));
        if (imported.RowCount() != kLegs + 2 || !windows.messages.empty()) {
            std::fprintf(stderr, "the run went wrong: %d rows, %zu messages\n", imported.RowCount(), windows.messages.size());
            return 1;
        }
    }
    // The same drawing with both COM sides in this process: what our own
    // conversions and dispatch cost, without the round trips.
    control.Call("Reset");
    std::vector<double> inProcess;
    testing_support::ScriptedPicker picker;
    for (int run = 0; run < kRuns; ++run) {
        auto app = std::make_shared<builtin::Application>();
        app->picker = &picker;
        app->drawings.push_back(builtin::NewDrawing("Desenho1.dwg"));
        app->active = app->drawings.back();
        picker.points.push_back(std::array<double, 3>{1000, 2000, 0});
        windows.scaleAnswers.push_back("500");
        link.LocalObjects().Register(
            kBuiltInDrawingProgId, std::make_shared<com::DispatchObject>(com::ComRef<IDispatch>::Adopt(
                                       new com::ObjectDispatch(builtin::AutomationObject(app)))));
        link.Disconnect();
        const Clock::time_point start = Clock::now();
        DrawTraverse(link, traverse);
        inProcess.push_back(Milliseconds(Clock::now() - start));
        link.LocalObjects().Revoke(kBuiltInDrawingProgId);
    }
    link.Disconnect();

    // The cost of one round trip: a control call that does nothing.
    constexpr int kTrips = 1000;
    const Clock::time_point tripsStart = Clock::now();
    for (int i = 0; i < kTrips; ++i) control.Get("IncomingCalls");
    const double perTrip = Milliseconds(Clock::now() - tripsStart) / kTrips;

    std::printf("CAD link through COM, another process, %d legs\n", kLegs);
    Report("drawing (connection included)", drawing, kLegs);
    Report("filling the table from it", import, kLegs);
    Report("drawing, both sides in this process", inProcess, kLegs);
    std::printf("automation calls per drawn leg: %.2f (%zu in all)\n", static_cast<double>(automationCalls) / kLegs,
                automationCalls);
    std::printf("COM calls reaching the server per drawn leg: %.2f dispatch (lookup and invoke), %.2f other\n",
                incoming[0].AsDouble() / kLegs, incoming[1].AsDouble() / kLegs);
    std::printf("one automation call (name lookup and invoke, two round trips): %.3f ms\n", perTrip);
    return 0;
}
