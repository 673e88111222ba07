// The closure of a traverse of 100,000 legs and its status line, as the
// window computes them after every change to the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "table/traverse.h"

namespace {

constexpr int kLegs = 100'000;

table::StringGrid TableOfLegs() {
    table::StringGrid grid = table::NewTraverseTable();
    for (int i = 0; i < kLegs; ++i) {
        table::EntryPanel panel;
        panel.angleMode = table::AngleMode::Azimuth;
        panel.pointName = std::to_string(i + 1);
        panel.angle = std::to_string((i * 37) % 360) + ".2515";
        panel.distance = std::to_string(10 + i % 90) + ".375";
        panel.neighbour = "Lote " + std::to_string(i % 50);
        table::AddLeg(grid, panel);
    }
    return grid;
}

// Run to run this machine's timings vary by half; the fastest of the
// repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_ClosureAndStatusLine(benchmark::State& state) {
    const table::StringGrid grid = TableOfLegs();
    for (auto _ : state) {
        const std::string line = closure::StatusLine(closure::ComputeClosure(grid));
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_ClosureAndStatusLine)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// What the window computes: the summary alone.
void BM_SummaryStatusLine(benchmark::State& state) {
    const table::StringGrid grid = TableOfLegs();
    for (auto _ : state) {
        const std::string line =
            closure::StatusLine(closure::ComputeClosure(grid, 0, 0, closure::Detail::Summary));
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_SummaryStatusLine)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
