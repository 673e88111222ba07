// The traverse table at 100,000 legs: adding them one by one, recalculating,
// copying and pasting, its memory, and the conversions one recalculated leg
// makes, against which the recalculation's own overhead is judged; the paste
// of a wide text; undo and redo; reading and writing the table file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/legs.h"
#include "geometry/directions.h"
#include "geometry/field_format.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "geometry/trigonometry.h"
#include "table/table_file.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "table/undo_history.h"
#include "text/code_page_1252.h"

namespace {

constexpr int kLegs = 100'000;

// Run to run this machine's timings vary by half; the fastest of the
// repetitions is the steadiest figure.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void PerLeg(benchmark::State& state) {
    state.counters["per_leg"] = benchmark::Counter(kLegs, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void BM_AddLegs(benchmark::State& state) {
    for (auto _ : state) {
        table::StringGrid grid = bench::TableOfLegs(kLegs);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    PerLeg(state);
}
BENCHMARK(BM_AddLegs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_RecalculateTable(benchmark::State& state) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    for (auto _ : state) table::RecalculateTable(grid);
    PerLeg(state);
}
BENCHMARK(BM_RecalculateTable)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_CopyTableText(benchmark::State& state) {
    const table::StringGrid grid = bench::TableOfLegs(kLegs);
    for (auto _ : state) benchmark::DoNotOptimize(table::CopyTableText(grid));
    PerLeg(state);
}
BENCHMARK(BM_CopyTableText)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_PasteTableText(benchmark::State& state) {
    const std::string text = table::CopyTableText(bench::TableOfLegs(kLegs));
    for (auto _ : state) {
        table::StringGrid grid = table::NewTraverseTable();
        table::PasteTableText(grid, text);
        benchmark::DoNotOptimize(grid.RowCount());
        state.PauseTiming();  // freeing the grid is not part of the paste
        grid = table::StringGrid(0, 0);
        state.ResumeTiming();
    }
    PerLeg(state);
}
BENCHMARK(BM_PasteTableText)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// One line of 10,000 columns, then 8,000 short lines (128 KB): every row is
// as wide as the first, and the table's memory follows its text, not its
// 80 million cells.
void BM_PasteWideText(benchmark::State& state) {
    std::string text;
    for (int col = 0; col < 10'000; ++col) text += std::to_string(col) + '\t';
    text += "\r\n";
    for (int line = 0; line < 8'000; ++line) text += std::to_string(line) + "\t1.5\r\n";
    size_t heap = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        table::StringGrid grid = table::NewTraverseTable();
        table::PasteTableText(grid, text);
        heap = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(grid.RowCount());
        state.PauseTiming();
        grid = table::StringGrid(0, 0);
        state.ResumeTiming();
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["heap_bytes_per_text_byte"] = static_cast<double>(heap) / static_cast<double>(text.size());
}
BENCHMARK(BM_PasteWideText)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The conversions RecalculateTable makes for one leg, on the texts of the same
// table's rows, so that both see the same values.
void BM_ConversionsPerLeg(benchmark::State& state) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    table::RecalculateTable(grid);
    using table::Column;
    constexpr geometry::Alignment kUnfilled = geometry::Alignment::Unfilled;
    for (auto _ : state) {
        for (int row = 2; row < grid.RowCount() - 1; ++row) {
            const geometry::Extended a = geometry::DmsToDegrees(grid.Cell(table::kAzimuth, row));
            const geometry::Extended d = geometry::ParseNumber(grid.Cell(table::kDistance, row));
            const geometry::Extended e = geometry::ParseNumber(grid.Cell(table::kEast, row - 1)) + d;
            const geometry::Extended n = geometry::ParseNumber(grid.Cell(table::kNorth, row - 1)) - d;
            benchmark::DoNotOptimize(geometry::FormatField(geometry::FormatGeneral(d), 12, kUnfilled, 3));
            benchmark::DoNotOptimize(geometry::DegreesToDms(a, geometry::kWholeSeconds));
            benchmark::DoNotOptimize(geometry::AzimuthToBearing(a));
            benchmark::DoNotOptimize(geometry::FormatField(geometry::FormatGeneral(e), 12, kUnfilled, 3));
            benchmark::DoNotOptimize(geometry::FormatField(geometry::FormatGeneral(n), 12, kUnfilled, 3));
            const geometry::Extended previous = geometry::DmsToDegrees(grid.Cell(table::kAzimuth, row - 1));
            benchmark::DoNotOptimize(geometry::DeflectionText(a, previous));
        }
    }
    PerLeg(state);
}
BENCHMARK(BM_ConversionsPerLeg)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The sine and cosine of one leg's azimuth, which the conversions leave out.
void BM_SineAndCosinePerLeg(benchmark::State& state) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    std::vector<geometry::Extended> azimuths;
    for (int row = 1; row < grid.RowCount() - 1; ++row) azimuths.push_back(geometry::DmsToDegrees(grid.Cell(table::kAzimuth, row)));
    for (auto _ : state) {
        for (geometry::Extended a : azimuths) {
            const geometry::SineCosine direction = geometry::SinCos(a * geometry::kPi / 180);
            benchmark::DoNotOptimize(direction.sine + direction.cosine);
        }
    }
    PerLeg(state);
}
BENCHMARK(BM_SineAndCosinePerLeg)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Heap bytes the table takes per cell beyond the characters of its texts.
void BM_MemoryPerCell(benchmark::State& state) {
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        table::StringGrid grid = bench::TableOfLegs(kLegs);
        const size_t heap = mallinfo2().uordblks - before;
        size_t textBytes = 0;
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < table::StringGrid::kStoredColumns; ++col) textBytes += grid.Cell(col, row).size();
        }
        const double cells = static_cast<double>(grid.RowCount()) * table::StringGrid::kStoredColumns;
        state.counters["overhead_bytes_per_cell"] = (static_cast<double>(heap) - static_cast<double>(textBytes)) / cells;
        state.counters["text_bytes_per_cell"] = static_cast<double>(textBytes) / cells;
    }
}
BENCHMARK(BM_MemoryPerCell)->Unit(benchmark::kMillisecond)->Iterations(1);

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Undoes and redoes the step just recorded; the fastest undo and redo are
// shown apart.
void UndoAndRedo(benchmark::State& state, table::UndoHistory& history, table::StringGrid& grid) {
    using Clock = std::chrono::steady_clock;
    Clock::duration undo = Clock::duration::max();
    Clock::duration redo = Clock::duration::max();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        history.Undo(grid);
        const Clock::time_point undone = Clock::now();
        history.Redo(grid);
        undo = std::min(undo, undone - start);
        redo = std::min(redo, Clock::now() - undone);
    }
    state.counters["undo_ms"] = Milliseconds(undo);
    state.counters["redo_ms"] = Milliseconds(redo);
    state.counters["step_bytes"] = static_cast<double>(history.StepBytes());
}

// Every row rewritten: the step holds the old rows, undo and redo copy a
// table's worth of rows into the grid.
void BM_UndoRedoRecalculation(benchmark::State& state) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    table::UndoHistory history(grid);
    table::RecalculateTable(grid);
    history.Record(grid, "Recalcular", {}, {});
    UndoAndRedo(state, history, grid);
}
BENCHMARK(BM_UndoRedoRecalculation)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Another table of as many legs pasted over the whole table.
void BM_UndoRedoPaste(benchmark::State& state) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    table::UndoHistory history(grid);
    table::PasteTableText(grid, table::CopyTableText(bench::TableOfLegs(kLegs, 1)));
    history.Record(grid, "Colar Tabela", {}, {});
    UndoAndRedo(state, history, grid);
}
BENCHMARK(BM_UndoRedoPaste)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Recording a leg added to the table: a scan of its rows for the one that
// changed; step_bytes is what that step holds.
void BM_RecordAddedLeg(benchmark::State& state) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    table::UndoHistory history(grid);
    for (auto _ : state) {
        state.PauseTiming();
        table::AddLeg(grid, bench::LegPanel(kLegs));
        state.ResumeTiming();
        history.Record(grid, "Adicionar", {}, {});
        state.PauseTiming();
        history.Undo(grid);
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(history.StepBytes());
}
BENCHMARK(BM_RecordAddedLeg)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The file of the 100,000-leg table, its neighbours with accents: in UTF-8
// (argument 0) or in code page 1252 (1).
std::string TableFileBytes(bool codePage1252) {
    table::StringGrid grid = bench::TableOfLegs(kLegs);
    for (int row = 1; row < grid.RowCount() - 1; ++row) {
        grid.SetCell(table::kNeighbour, row, "Açude São João " + std::to_string(row));
    }
    const std::string text = table::CopyTableText(grid);
    if (!codePage1252) return text;
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bytes += static_cast<char>(*text_encoding::ToCp1252(text_encoding::NextUtf8(text, i)));
    }
    return bytes;
}

void BM_OpenTableFile(benchmark::State& state) {
    const std::string bytes = TableFileBytes(state.range(0) == 1);
    std::optional<table::StringGrid> grid;
    for (auto _ : state) {
        std::string reason;
        grid = table::OpenTableText(*table::TableFileText(bytes, &reason)).grid;
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();  // freeing the table is not part of the reading
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    PerLeg(state);
}
BENCHMARK(BM_OpenTableFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The text a save writes: the copy of the table read from the file.
void BM_SaveTableFile(benchmark::State& state) {
    std::string reason;
    const table::StringGrid grid = table::TableFromFileText(*table::TableFileText(TableFileBytes(false), &reason));
    for (auto _ : state) benchmark::DoNotOptimize(table::CopyTableText(grid));
    PerLeg(state);
}
BENCHMARK(BM_SaveTableFile)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
