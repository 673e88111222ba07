// The CAD link against the built-in drawing's model: drawing a traverse of
// 5,000 legs and importing a polyline of 50,000 vertices, and the automation
// calls a drawn leg costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/large_drawing.h"
#include "bench/legs.h"
#include "cad/builtin/drawing_model.h"
#include "cad/builtin/dxf.h"
#include "cad/cad_link.h"
#include "cad/drawing.h"
#include "cad/polyline_import.h"
#include "table/traverse.h"
#include "tests/cad/forwarding_object.h"

namespace {

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

class QuietWindows : public cad::WindowSystem {
public:
    cad::WindowHandle ApplicationWindow() override { return 1; }
    cad::WindowHandle MainWindow() override { return 1; }
    void ShowMessage(const std::string&, const std::string&) override {}
    std::string InputQuery(const std::string&, const std::string&, const std::string& proposed) override { return proposed; }
    void MinimizeApplication() override {}
    void RestoreApplication() override {}
    void RepaintMainWindow() override {}
    bool ForceForegroundWindow(cad::WindowHandle) override { return true; }
    cad::WindowHandle FindWindowByTitle(const std::string&) override { return 0; }
    bool SendCopyData(cad::WindowHandle, const std::string&) override { return false; }
};

class FixedPicks : public cad::builtin::Picker {
public:
    std::vector<cad::builtin::EntityRef> selection;
    std::optional<std::array<double, 3>> GetPoint(const std::string&) override { return std::array<double, 3>{1000, 2000, 0}; }
    std::vector<cad::builtin::EntityRef> SelectOnScreen(const cad::builtin::Drawing&) override { return selection; }
};

// Counts the automation calls made through it and the objects it hands out.
class CountingObject : public cad::testing_support::ForwardingObject {
public:
    CountingObject(cad::ObjectRef inner, long* calls) : ForwardingObject(std::move(inner)), calls_(calls) {}

protected:
    void Before(std::string_view, std::string_view, const cad::Arguments&) override { ++*calls_; }
    cad::ObjectRef WrapObject(cad::ObjectRef inner) const override {
        return std::make_shared<CountingObject>(std::move(inner), calls_);
    }

private:
    long* calls_;
};

struct BuiltInCad {
    QuietWindows windows;
    FixedPicks picks;
    cad::builtin::ApplicationRef app = std::make_shared<cad::builtin::Application>();
    long calls = 0;
    cad::CadLink link;

    BuiltInCad() {
        link.SetWindowSystem(&windows);
        app->picker = &picks;
        NewDrawing();
        link.LocalObjects().Register(
            cad::kBuiltInDrawingProgId, std::make_shared<CountingObject>(cad::builtin::AutomationObject(app), &calls));
    }
    void NewDrawing() {
        app->drawings = {cad::builtin::NewDrawing("Desenho1.dwg")};
        app->active = app->drawings.back();
        app->active->variables["USERR1"] = 500.0;  // no scale dialog
    }
};

void BM_DrawTraverse5000Legs(benchmark::State& state) {
    constexpr int kLegs = 5'000;
    BuiltInCad cad;
    const table::StringGrid grid = bench::TableOfLegs(kLegs);
    long callsPerRun = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cad.NewDrawing();
        cad.calls = 0;
        state.ResumeTiming();
        cad::DrawTraverse(cad.link, grid);
        callsPerRun = cad.calls;
    }
    state.counters["calls_per_leg"] = static_cast<double>(callsPerRun) / kLegs;
}
BENCHMARK(BM_DrawTraverse5000Legs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ImportPolyline50000Vertices(benchmark::State& state) {
    BuiltInCad cad;
    auto outline = std::make_shared<cad::builtin::Entity>();
    outline->kind = cad::builtin::EntityKind::LightweightPolyline;
    for (int i = 0; i < 50'000; ++i) {
        outline->coordinates.push_back(1000.0 + 37.25 * (i % 7));
        outline->coordinates.push_back(2000.0 + 12.5 * i);
    }
    cad.app->active->entities.push_back(outline);
    cad.picks.selection = {outline};
    for (auto _ : state) {
        table::StringGrid grid = table::NewTraverseTable();
        cad::ImportPolyline(cad.link, grid);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_ImportPolyline50000Vertices)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

const std::string kLargeDxf = "/tmp/quorvel_bench_100000.dxf";

void BM_SaveDxf100000Points(benchmark::State& state) {
    const auto drawing = bench::LargeDrawing();
    for (auto _ : state) cad::builtin::SaveDxf(*drawing, kLargeDxf);
}
BENCHMARK(BM_SaveDxf100000Points)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_OpenDxf100000Points(benchmark::State& state) {
    cad::builtin::SaveDxf(*bench::LargeDrawing(), kLargeDxf);
    for (auto _ : state) benchmark::DoNotOptimize(cad::builtin::OpenDxf(kLargeDxf).drawing->entities.size());
}
BENCHMARK(BM_OpenDxf100000Points)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
