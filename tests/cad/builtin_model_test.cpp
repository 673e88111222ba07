// The built-in drawing answers as a CAD does where the CAD link relies on it.
#include "cad/builtin/drawing_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cad::builtin {
namespace {

class BuiltinModel : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<Application>();
        app->drawings.push_back(NewDrawing("Desenho1.dwg"));
        app->active = app->drawings.back();
        document = MemberObject(*AutomationObject(app), "ActiveDocument");
    }
    ApplicationRef app;
    ObjectRef document;
};

TEST_F(BuiltinModel, RefusesApplicationNamesACadRefuses) {
    const ObjectRef apps = MemberObject(*document, "RegisteredApplications");
    for (const std::string& name : {std::string(), std::string(256, 'A'), std::string("a<b"), std::string("a>b"),
                                    std::string("a/b"), std::string("a\\b"), std::string("a\"b"), std::string("a:b"),
                                    std::string("a;b"), std::string("a?b"), std::string("a*b"), std::string("a|b"),
                                    std::string("a,b"), std::string("a=b"), std::string("a`b")}) {
        EXPECT_THROW(apps->Call("Add", {name}), AutomationError) << name;
    }
    for (const std::string& name : {std::string("P$E1$P2"), std::string("Início"), std::string("a\tb"),
                                    std::string("$1"), std::string(255, 'A')}) {
        EXPECT_NO_THROW(apps->Call("Add", {name})) << name;
    }
}

TEST_F(BuiltinModel, AddingAnExistingLayerHandsItBack) {
    const ObjectRef layers = MemberObject(*document, "Layers");
    layers->Call("Add", {"Pontos"}).AsObject()->Put("color", std::int32_t{3});
    EXPECT_EQ(layers->Call("Add", {"PONTOS"}).AsObject()->Get("color").AsInteger(), 3);
    EXPECT_EQ(layers->Get("Count").AsInteger(), 2);
}

TEST_F(BuiltinModel, SelectionSetsAreUniqueByName) {
    const ObjectRef sets = MemberObject(*document, "SelectionSets");
    sets->Call("Add", {"TEMP"});
    EXPECT_THROW(sets->Call("Add", {"TEMP"}), AutomationError);
    sets->Call("Item", {"TEMP"}).AsObject()->Call("Delete");
    EXPECT_THROW(sets->Call("Item", {"TEMP"}), AutomationError);
    EXPECT_NO_THROW(sets->Call("Add", {"TEMP"}));
}

TEST_F(BuiltinModel, ExtendedDataNeedsARegisteredApplication) {
    const ObjectRef point =
        MemberObject(*document, "ModelSpace")->Call("AddPoint", {std::vector<double>{1, 2, 0}}).AsObject();
    const Variant codes = std::vector<std::int16_t>{1001, 1000};
    EXPECT_THROW(point->Call("SetXData", {codes, VariantArray{"NOVO", "x"}}), AutomationError);
    MemberObject(*document, "RegisteredApplications")->Call("Add", {"NOVO"});
    EXPECT_NO_THROW(point->Call("SetXData", {codes, VariantArray{"NOVO", "x"}}));
}

TEST_F(BuiltinModel, VariablesKeepTheirTypes) {
    document->Call("SetVariable", {"USERR1", std::int32_t{500}});
    EXPECT_TRUE(std::holds_alternative<double>(document->Call("GetVariable", {"USERR1"}).value));
    EXPECT_THROW(document->Call("SetVariable", {"VIEWSIZE", 1.0}), AutomationError);
    EXPECT_THROW(document->Call("GetVariable", {"NOSUCHVAR"}), AutomationError);
}

TEST_F(BuiltinModel, APolylineNeedsTwoVertices) {
    const ObjectRef space = MemberObject(*document, "ModelSpace");
    EXPECT_THROW(space->Call("AddLightWeightPolyline", {std::vector<double>{1, 2}}), AutomationError);
    EXPECT_THROW(space->Call("AddLightWeightPolyline", {std::vector<double>{1, 2, 3}}), AutomationError);
    EXPECT_NO_THROW(space->Call("AddLightWeightPolyline", {std::vector<double>{1, 2, 3, 4}}));
}

TEST_F(BuiltinModel, NoOpenDrawingFailsAsACadDoes) {
    app->active = nullptr;
    EXPECT_THROW(MemberObject(*AutomationObject(app), "ActiveDocument"), AutomationError);
}

// A command line's command is its first word, the blanks around the line
// aside; "_.rotular" alone labels the points.
struct CommandCase {
    std::string line;
    std::string name;
    bool labels;
};

class Commands : public BuiltinModel, public testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, AreNamedByTheirFirstWordAndOnlyTheLabelCommandLabels) {
    document->Call("SetVariable", {"USERR1", 500.0});
    document->Call("SendCommand", {GetParam().line});
    EXPECT_EQ(CommandName(GetParam().line), GetParam().name);
    EXPECT_DOUBLE_EQ(app->active->labelHeight, GetParam().labels ? 1.25 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, Commands, testing::Values(
    CommandCase{"_.rotular  N 1  \r", "_.rotular", true},  // as the add-on sends it
    CommandCase{" \t_.rotular\r\n", "_.rotular", true},
    CommandCase{"_.estilos\r", "_.estilos", false},
    CommandCase{"_.rotulares\r", "_.rotulares", false},
    CommandCase{" \r", "", false}));

// Names 2.5 mm high on paper at the drawing's scale 1/USERR1, in metres; a
// drawing given no scale yet is labelled as at 1/1.
TEST_F(BuiltinModel, LabelsAreTwoAndAHalfMillimetresOnPaper) {
    for (const auto& [scale, height] : std::vector<std::pair<double, double>>{{500, 1.25}, {-200, 0.5}, {0, 0.0025}}) {
        document->Call("SetVariable", {"USERR1", scale});
        document->Call("SendCommand", {"_.rotular  N 1  \r"});
        EXPECT_DOUBLE_EQ(app->active->labelHeight, height) << scale;
    }
}

// The window showing a drawing is told of a command once the drawing has
// carried it out; the drawing labelled is the one the command went to.
TEST_F(BuiltinModel, TheLabelCommandLabelsItsOwnDrawingBeforeTheWindowIsTold) {
    const DrawingRef first = app->active;
    double heightWhenTold = -1;
    first->commandSent = [&](const std::string&) { heightWhenTold = first->labelHeight; };
    MemberObject(*AutomationObject(app), "Documents")->Call("Add");  // a second drawing, now the active one
    document->Call("SendCommand", {"_.rotular\r"});
    EXPECT_DOUBLE_EQ(heightWhenTold, 0.0025);
    EXPECT_EQ(first->commands, std::vector<std::string>{"_.rotular\r"});
    EXPECT_EQ(app->active->labelHeight, 0);
}

}  // namespace
}  // namespace cad::builtin
