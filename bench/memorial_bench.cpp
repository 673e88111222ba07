// Reading a descriptive memorial: 1,000 legs, as the program's memorial
// writer words them and as a PDF copy breaks them across lines, and 10,000
// legs to show that the time grows with the text, no faster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memorial/reader.h"
#include "memorial/table_entry.h"
#include "table/traverse.h"

namespace {

// Run to run this machine's timings vary by half; the fastest of the
// repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A memorial of `legs` legs with coordinates at every vertex and a
// neighbour changing every third leg, about 250 bytes a leg.
std::string Memorial(int legs) {
    std::string text = "MEMORIAL DESCRITIVO\nImóvel: Fazenda Três Barras\nÁrea: 123.456,78 m²\n\n"
                       "Inicia-se a descrição deste perímetro no vértice M-0, de coordenadas N 7.749.936,42 m e "
                       "E 591.205,46 m;";
    for (int i = 0; i < legs; ++i) {
        text += " deste, segue ";
        if (i % 3 == 0) text += "confrontando com Fazenda São José " + std::to_string(i) + ", ";
        text += "com azimute de " + std::to_string((i * 37) % 360) + "°" + TwoDigits(i % 60) + "'" +
                TwoDigits((i * 7) % 60) + "\" e distância de " + std::to_string(10 + i % 900) + "," +
                TwoDigits(i % 100) + " m, até o vértice ";
        if (i + 1 == legs) {
            text += "M-0, ponto inicial da descrição deste perímetro.";
        } else {
            text += "M-" + std::to_string(i + 1) + ", de coordenadas N 7.7" + TwoDigits(i % 100) + ".936,42 m e E 59" +
                    std::to_string(i % 10) + ".205,46 m;";
        }
    }
    return text;
}

// The same text with a line break every 70 characters or so, a word broken
// there by a hyphen as a PDF copy gives it.
std::string AsPdfCopy(const std::string& text) {
    std::string broken;
    broken.reserve(text.size() + text.size() / 30);
    size_t column = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        broken += text[i];
        const bool midWord = i + 1 < text.size() && text[i] >= 'a' && text[i] <= 'z' && text[i + 1] >= 'a' &&
                             text[i + 1] <= 'z';
        if (++column >= 70 && (text[i] == ' ' || midWord)) {
            broken += midWord ? "-\n" : "\n";
            column = 0;
        }
    }
    return broken;
}

void ReadLegs(benchmark::State& state, const std::string& text) {
    size_t legs = 0;
    for (auto _ : state) {
        const memorial::Memorial memorial = memorial::ReadMemorial(text);
        legs = memorial.legs.size();
        benchmark::DoNotOptimize(memorial.legs.data());
    }
    state.counters["legs"] = static_cast<double>(legs);
    state.counters["per_leg"] = benchmark::Counter(
        static_cast<double>(legs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}

void BM_ReadMemorial(benchmark::State& state) { ReadLegs(state, Memorial(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ReadMemorial)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ReadPdfCopy(benchmark::State& state) { ReadLegs(state, AsPdfCopy(Memorial(static_cast<int>(state.range(0))))); }
BENCHMARK(BM_ReadPdfCopy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// What the dialog does after reading: the legs into a table.
void BM_AppendLegs(benchmark::State& state) {
    const memorial::Memorial memorial = memorial::ReadMemorial(Memorial(1000));
    for (auto _ : state) {
        table::StringGrid grid = table::NewTraverseTable();
        memorial::AppendLegs(grid, memorial.legs);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_AppendLegs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
