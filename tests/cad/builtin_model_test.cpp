// The built-in drawing answers as a CAD does where the CAD link relies on it.
#include "cad/builtin/drawing_model.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace cad::builtin
