#include "cad/drawing.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "cad/cad_link.h"
#include "geometry/field_format.h"
#include "geometry/number_text.h"
#include "table/traverse.h"

namespace cad {

namespace {

void SetVariable(Object& document, const char* name, const Variant& value) {
    document.Call("SetVariable", {name, value});
}

// The drawing scale denominator kept in "USERR1", asked once per drawing.
// False when the user gave no valid scale.
bool EnsureDrawingScale(const CadLink& link, Object& document) {
    if (document.Call("GetVariable", {"USERR1"}).AsDouble() != 0) return true;
    WindowSystem& windows = link.Windows();
    windows.ForceForegroundWindow(windows.ApplicationWindow());
    const std::string text = windows.InputQuery("Indique a escala do desenho", "Escala 1/", "500");
    const std::int32_t scale = geometry::ParseWholeNumber(text).value_or(0);
    if (text.empty() || scale == 0) {
        windows.ShowMessage("", "Escala inválida. Desenho abortado!!!");
        return false;
    }
    SetVariable(document, "USERR1", scale);
    windows.ForceForegroundWindow(link.CadConnection.MainWindow);
    return true;
}

}  // namespace

namespace {

// The characters a registered-application name cannot hold, and what stands for each.
constexpr std::pair<char, std::string_view> kAppNameEscapes[] = {
    {'+', "$M"}, {'.', "$P"}, {'/', "$B"}, {'=', "$I"}, {' ', "$E"}};

}  // namespace

std::string EscapeAppName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        const auto* found = std::find_if(std::begin(kAppNameEscapes), std::end(kAppNameEscapes),
                                         [c](const auto& escape) { return escape.first == c; });
        if (found != std::end(kAppNameEscapes)) {
            escaped += found->second;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeAppName(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const auto* found = std::find_if(std::begin(kAppNameEscapes), std::end(kAppNameEscapes),
                                         [&](const auto& escape) { return name.substr(i, 2) == escape.second; });
        if (found != std::end(kAppNameEscapes)) {
            plain += found->first;
            ++i;
        } else {
            plain += name[i];
        }
    }
    return plain;
}

ObjectRef FindLayerByName(Object& layers, const std::string& name) {
    const std::int32_t count = layers.Get("Count").AsInteger();
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (layers.Call("Item", {i}).AsObject()->Get("Name").AsText() == name) {
            index = i;
            break;
        }
    }
    return layers.Call("Item", {index}).AsObject();
}

void MakeCurrentLayer(const CadLink& link, const std::string& name, int colour) {
    const ObjectRef document = ActiveDocument(link);
    const ObjectRef layers = MemberObject(*document, "Layers");
    ObjectRef layer;
    try {
        layer = layers->Call("Add", {name}).AsObject();
        layer->Put("color", static_cast<std::int32_t>(colour));
    } catch (const AutomationError&) {  // the layer exists and the CAD will not add it
        layer = link.CadConnection.IsBricsCad ? FindLayerByName(*layers, name) : layers->Call("Item", {name}).AsObject();
    }
    document->Put("ActiveLayer", layer);
    SetVariable(*document, "CECOLOR", "256");
}

std::vector<double> Point3D(double x, double y, double z) { return {x, y, z}; }

void AddTaggedPoint(const CadLink& link, const std::string& name, const std::string& neighbour, geometry::Extended x,
                    geometry::Extended y) {
    const std::string application(geometry::TrimBlanks(EscapeAppName(name)));
    const ObjectRef document = ActiveDocument(link);
    MemberObject(*document, "RegisteredApplications")->Call("Add", {application});
    const ObjectRef point =
        MemberObject(*document, "ModelSpace")
            ->Call("AddPoint", {Point3D(static_cast<double>(x), static_cast<double>(y), 0)})
            .AsObject();
    point->Call("SetXData", {std::vector<std::int16_t>{1001, 1000, 1000}, VariantArray{application, "0.000", neighbour}});
    point->Put("color", std::int32_t{256});
}

void DrawTraverse(CadLink& link, const table::StringGrid& grid) {
    if (grid.RowCount() < 3) return;
    if (!ConnectToCad(link)) return;
    link.Windows().MinimizeApplication();
    link.Windows().ForceForegroundWindow(link.CadConnection.MainWindow);

    const ObjectRef document = ActiveDocument(link);
    const std::vector<double> start =
        MemberObject(*document, "Utility")->Call("GetPoint", {Omitted{}, "Selecione o Ponto do Início da Quorvel"}).AsDoubles();
    if (start.size() < 2) throw AutomationError("GetPoint gave no point");
    const double x0 = start[0];
    const double y0 = start[1];
    if (!EnsureDrawingScale(link, *document)) return;
    link.Windows().RepaintMainWindow();

    const int lastLeg = grid.RowCount() - 2;
    std::vector<double> vertices(2 * static_cast<size_t>(lastLeg + 1));
    vertices[0] = x0;
    vertices[1] = y0;
    MakeCurrentLayer(link, "Pontos", 1);
    AddTaggedPoint(link, "0", "Início", x0, y0);
    for (int row = 1; row <= lastLeg; ++row) {
        const geometry::Extended east = geometry::ParseNumber(grid.Cell(table::kEast, row));
        const geometry::Extended north = geometry::ParseNumber(grid.Cell(table::kNorth, row));
        const size_t at = 2 * static_cast<size_t>(row);
        vertices[at] = static_cast<double>(x0 + east);
        vertices[at + 1] = static_cast<double>(y0 + north);
        AddTaggedPoint(link, grid.Cell(table::kPoint, row), grid.Cell(table::kNeighbour, row), vertices[at], vertices[at + 1]);
    }
    MakeCurrentLayer(link, "AREA DA TABELA", 7);
    MemberObject(*document, "ModelSpace")->Call("AddLightWeightPolyline", {vertices});
    SetVariable(*document, "PDMODE", std::int32_t{34});
    SetVariable(*document, "PDSIZE", std::int32_t{1});
    SendCadCommand(link, "_.estilos");
    SendCadCommand(link, "_.rotular  N 1  ");
}

}  // namespace cad
