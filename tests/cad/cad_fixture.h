#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/connection.h"
#include "cad/polyline_import.h"
#include "cad/running_objects.h"
#include "tests/cad/scripted_cad.h"

namespace cad::testing_support {

// The built-in drawing registered under an identifier, the scripted window
// system and picker in place, and a fresh connection record.
class CadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<builtin::Application>();
        app->picker = &picker;
        app->drawings.push_back(builtin::NewDrawing("Desenho1.dwg"));
        app->active = app->drawings.back();
        log = std::make_shared<RecordingObject::Log>();
        SetWindowSystem(&windows);
        CadConnection = {};
        TempSelectionSet = {};
    }
    void TearDown() override {
        for (const std::string& id : CadProgIds()) RunningObjects::Instance().Revoke(id);
        SetWindowSystem(nullptr);
        CadConnection = {};
        TempSelectionSet = {};
    }

    void Register(const std::string& progId = kBuiltInDrawingProgId) {
        RunningObjects::Instance().Register(progId, std::make_shared<RecordingObject>(builtin::AutomationObject(app), log));
    }
    builtin::Drawing& Drawing() { return *app->active; }
    // The calls made, from the first one naming `from` on.
    std::vector<std::string> CallsNamed(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& call : log->calls) {
            if (call.find(part) != std::string::npos) found.push_back(call);
        }
        return found;
    }

    builtin::ApplicationRef app;
    ScriptedPicker picker;
    ScriptedWindows windows;
    std::shared_ptr<RecordingObject::Log> log;
};

}  // namespace cad::testing_support
