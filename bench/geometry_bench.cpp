// Costs of the number and angle conversions, beside the floor of writing one
// extended value with 18 significant digits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "geometry/field_format.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"

namespace {

using geometry::Extended;

// Realistic table values: distances, coordinates and azimuths of a traverse.
constexpr std::array<Extended, 8> kValues = {123.456789L, 70.710678118654752L, -8.660254037844386L,
                                              45.504166666666667L, 1234567.123456L, 0.0005L,
                                              359.99986111111111L, 98765.4321L};
const std::array<std::string, 8> kNumberTexts = {"123.456789", "70.7106781186548", "-8.66025403784439",
                                                 "45.3015", "1234567.123456", "0.0005",
                                                 "359.5959", "98765.4321"};

// Run to run this machine's timings vary by half; the fastest of the
// repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_ToCharsFloor(benchmark::State& state) {
    char buffer[40];
    size_t i = 0;
    for (auto _ : state) {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, kValues[i++ % kValues.size()],
                               std::chars_format::scientific, 17);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ToCharsFloor)->ComputeStatistics("min", Fastest);

void BM_ParseNumber(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(geometry::ParseNumber(kNumberTexts[i++ % kNumberTexts.size()]));
}
BENCHMARK(BM_ParseNumber)->ComputeStatistics("min", Fastest);

void BM_FormatFixed_15_3(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(geometry::FormatFixed(kValues[i++ % kValues.size()], 15, 3));
}
BENCHMARK(BM_FormatFixed_15_3)->ComputeStatistics("min", Fastest);

void BM_FormatGeneral(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(geometry::FormatGeneral(kValues[i++ % kValues.size()]));
}
BENCHMARK(BM_FormatGeneral)->ComputeStatistics("min", Fastest);

void BM_DmsToDegrees(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(geometry::DmsToDegrees(kNumberTexts[i++ % kNumberTexts.size()]));
}
BENCHMARK(BM_DmsToDegrees)->ComputeStatistics("min", Fastest);

void BM_DegreesToDms_4(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(geometry::DegreesToDms(kValues[i++ % kValues.size()], geometry::kWholeSeconds));
    }
}
BENCHMARK(BM_DegreesToDms_4)->ComputeStatistics("min", Fastest);

void BM_FormatField_12_0_5(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = kNumberTexts[i++ % kNumberTexts.size()];
        benchmark::DoNotOptimize(geometry::FormatField(text, 12, geometry::Alignment::Unfilled, 5));
    }
}
BENCHMARK(BM_FormatField_12_0_5)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
