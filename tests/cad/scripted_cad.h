#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cad/automation.h"
#include "cad/builtin/drawing_model.h"
#include "cad/window_system.h"
#include "table/traverse.h"
#include "tests/cad/forwarding_object.h"

// Stand-ins for the user and the window system, and a recorder of automation
// calls; shared by the CAD link's tests and the Windows test server.
namespace cad::testing_support {

// A table with legs given as {point, east, north, neighbour}.
inline table::StringGrid TableWithLegs(const std::vector<std::vector<std::string>>& legs) {
    table::StringGrid grid = table::NewTraverseTable();
    grid.SetRowCount(static_cast<int>(legs.size()) + 2);
    for (size_t i = 0; i < legs.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.SetCell(table::kPoint, row, legs[i][0]);
        grid.SetCell(table::kEast, row, legs[i][1]);
        grid.SetCell(table::kNorth, row, legs[i][2]);
        grid.SetCell(table::kNeighbour, row, legs[i][3]);
    }
    return grid;
}

// The window system as a test scripts it: messages and dialogs are recorded,
// the scale dialog answers from a queue (nothing queued: Cancel).
class ScriptedWindows : public WindowSystem {
public:
    static constexpr WindowHandle kApplication = 1;
    static constexpr WindowHandle kMain = 2;
    static constexpr WindowHandle kCad = 3;

    std::vector<std::string> messages;  // "title|text"
    std::vector<std::string> events;
    std::deque<std::string> scaleAnswers;
    std::string cadCaption = "Quorvel Desenho";
    std::vector<std::string> copyDataSent;

    WindowHandle ApplicationWindow() override { return kApplication; }
    WindowHandle MainWindow() override { return kMain; }
    void ShowMessage(const std::string& title, const std::string& text) override { messages.push_back(title + "|" + text); }
    std::string InputQuery(const std::string& title, const std::string& label, const std::string& proposed) override {
        events.push_back("InputQuery " + title + "|" + label + "|" + proposed);
        if (scaleAnswers.empty()) return proposed;
        std::string answer = scaleAnswers.front();
        scaleAnswers.pop_front();
        return answer;
    }
    void MinimizeApplication() override { events.push_back("Minimize"); }
    void RestoreApplication() override { events.push_back("Restore"); }
    void RepaintMainWindow() override { events.push_back("Repaint"); }
    bool ForceForegroundWindow(WindowHandle window) override {
        events.push_back("Foreground " + std::to_string(window));
        return true;
    }
    WindowHandle FindWindowByTitle(const std::string& title) override { return title == cadCaption ? kCad : 0; }
    bool SendCopyData(WindowHandle, const std::string& block) override {
        copyDataSent.push_back(block);
        return true;
    }
};

// The user's answers to the drawing's picks.
class ScriptedPicker : public builtin::Picker {
public:
    std::deque<std::optional<std::array<double, 3>>> points;
    std::deque<std::vector<builtin::EntityRef>> selections;

    std::optional<std::array<double, 3>> GetPoint(const std::string&) override {
        if (points.empty()) return std::nullopt;
        auto point = points.front();
        points.pop_front();
        return point;
    }
    std::vector<builtin::EntityRef> SelectOnScreen(const builtin::Drawing&) override {
        if (selections.empty()) return {};
        auto picked = selections.front();
        selections.pop_front();
        return picked;
    }
};

// An automation object that logs every call made through it (and through the
// objects it hands out) and fails the calls a rule names.
class RecordingObject : public ForwardingObject {
public:
    struct Log {
        std::vector<std::string> calls;  // "Get Version", "Call GetVariable(USERR1)", "Put color"
        // Called with each call's text and how often it was made before; true fails it.
        std::function<bool(const std::string&, int)> fail;
        std::map<std::string, int> counts;
    };

    RecordingObject(ObjectRef inner, std::shared_ptr<Log> log) : ForwardingObject(std::move(inner)), log_(std::move(log)) {}

protected:
    void Before(std::string_view kind, std::string_view member, const Arguments& arguments) override {
        std::string text = std::string(kind) + " " + std::string(member);
        if (!arguments.empty() && std::holds_alternative<std::string>(arguments[0].value)) {
            text += "(" + std::get<std::string>(arguments[0].value) + ")";
        }
        log_->calls.push_back(text);
        const int before = log_->counts[text]++;
        if (log_->fail && log_->fail(text, before)) throw AutomationError("injected failure: " + text);
    }
    ObjectRef WrapObject(ObjectRef inner) const override { return std::make_shared<RecordingObject>(std::move(inner), log_); }

private:
    std::shared_ptr<Log> log_;
};

}  // namespace cad::testing_support
