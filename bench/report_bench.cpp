// The closure report at 2,000, 10,000 and 100,000 legs in each of its forms:
// the report itself (structure), its plain text, its page layout alone, the
// PDF and the ODT; beside them the floor of the PDF, its pages written from
// a layout already made. Each grows with the table, no faster.
#include <benchmark/benchmark.h>

#include "bench/closure_reports.h"
#include "report/odt_writer.h"
#include "report/page_layout.h"
#include "report/pdf_writer.h"

namespace {

using bench::ClosureReportOf;
using bench::Fastest;

void BM_ReportStructure(benchmark::State& state) {
    const table::StringGrid grid = bench::TableOfLegs(static_cast<int>(state.range(0)));
    const closure::Closure closure = closure::ComputeClosure(grid, 500000, 7400000);
    for (auto _ : state) benchmark::DoNotOptimize(closure::ClosureReport(closure, {}).blocks.size());
}

void BM_PlainText(benchmark::State& state) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(report::PlainText(document).size());
}

void BM_PageLayout(benchmark::State& state) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        report::PageLayout layout(document, report::StandardMetrics());
        std::size_t runs = 0;
        layout.LayOut([&](const report::Page& page) {
            runs += page.texts.size();
            return true;
        });
        benchmark::DoNotOptimize(runs);
    }
}

void BM_Pdf(benchmark::State& state) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = report::PdfFile(document).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The pages of the layout kept, then only written: what the PDF costs past
// the layout.
void BM_PdfFromLaidOutPages(benchmark::State& state) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    std::vector<report::Page> pages;
    report::PageLayout(document, report::StandardMetrics()).LayOut([&](const report::Page& page) {
        pages.push_back(page);
        return true;
    });
    const report::PageGeometry geometry;
    for (auto _ : state) {
        report::PdfWriter writer(document.title);
        for (const report::Page& page : pages) writer.AddPage(page, geometry.width, geometry.height);
        benchmark::DoNotOptimize(writer.Finish().size());
    }
    state.counters["pages"] = static_cast<double>(pages.size());
}

void BM_Odt(benchmark::State& state) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = report::OdtFile(document).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(2'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Repetitions(3)
        ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ReportStructure)->Apply(Sizes);
BENCHMARK(BM_PlainText)->Apply(Sizes);
BENCHMARK(BM_PageLayout)->Apply(Sizes);
BENCHMARK(BM_PdfFromLaidOutPages)->Apply(Sizes);
BENCHMARK(BM_Pdf)->Apply(Sizes);
BENCHMARK(BM_Odt)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
