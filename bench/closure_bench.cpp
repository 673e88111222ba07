// The closure of a traverse of 100,000 legs and its status line, as the
// window computes them after every change to the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/legs.h"
#include "closure/closure.h"
#include "table/traverse.h"

namespace {

constexpr int kLegs = 100'000;

// Run to run this machine's timings vary by half; the fastest of the
// repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_ClosureAndStatusLine(benchmark::State& state) {
    const table::StringGrid grid = bench::TableOfLegs(kLegs);
    for (auto _ : state) {
        const std::string line = closure::StatusLine(closure::ComputeClosure(grid));
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_ClosureAndStatusLine)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// What the window computes: the summary alone.
void BM_SummaryStatusLine(benchmark::State& state) {
    const table::StringGrid grid = bench::TableOfLegs(kLegs);
    for (auto _ : state) {
        const std::string line =
            closure::StatusLine(closure::ComputeClosure(grid, 0, 0, closure::Detail::Summary));
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_SummaryStatusLine)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
