#pragma once

#include <string>

#include "cad/builtin/drawing_model.h"

namespace bench {

// A drawing of 100,000 tagged points and a polyline through them.
inline cad::builtin::DrawingRef LargeDrawing() {
    auto drawing = cad::builtin::NewDrawing("grande.dxf");
    drawing->layers.push_back(std::make_shared<cad::builtin::Layer>(cad::builtin::Layer{"Pontos", 1}));
    auto outline = std::make_shared<cad::builtin::Entity>();
    outline->kind = cad::builtin::EntityKind::LightweightPolyline;
    outline->layer = "0";
    for (int i = 0; i < 100'000; ++i) {
        std::string name = "P";  // not "P" + to_string: GCC 12 warns falsely of it at -O3
        name += std::to_string(i);
        cad::builtin::AddApplication(*drawing, name);
        auto point = std::make_shared<cad::builtin::Entity>();
        point->layer = "Pontos";
        point->coordinates = {1000.0 + 0.5 * i, 2000.0 + 0.25 * (i % 977), 0};
        point->xdata.push_back({1001, cad::Variant(name)});
        point->xdata.push_back({1000, cad::Variant("0.000")});
        point->xdata.push_back({1000, cad::Variant("Lote São João")});
        drawing->entities.push_back(point);
        outline->coordinates.push_back(point->coordinates[0]);
        outline->coordinates.push_back(point->coordinates[1]);
    }
    drawing->entities.push_back(outline);
    return drawing;
}

}  // namespace bench
