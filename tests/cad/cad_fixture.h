#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/cad_link.h"
#include "cad/polyline_import.h"
#include "tests/cad/scripted_cad.h"

namespace cad::testing_support {

// A fresh CAD link with the scripted window system, and the built-in
// drawing with the scripted picker, registered in the link by Register.
class CadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<builtin::Application>();
        app->picker = &picker;
        app->drawings.push_back(builtin::NewDrawing("Desenho1.dwg"));
        app->active = app->drawings.back();
        log = std::make_shared<RecordingObject::Log>();
        link.SetWindowSystem(&windows);
    }

    void Register(const std::string& progId = kBuiltInDrawingProgId) {
        link.LocalObjects().Register(progId, std::make_shared<RecordingObject>(builtin::AutomationObject(app), log));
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
    CadLink link;  // last, so that it lets the drawing's references go first
};

}  // namespace cad::testing_support
