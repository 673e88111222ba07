// The closure report at 2,000, 10,000 and 100,000 legs as the window makes
// it: the PDF and ODT exports through report_output (the files of report/,
// saved), and the same pages painted by Qt onto a PDF writer, the floor of
// drawing the document with QPainter (the printer's path, and the PDF's for
// characters the standard fonts lack). Offscreen, no display needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "app/report_output.h"
#include "bench/closure_reports.h"

namespace {

using bench::ClosureReportOf;
using bench::Fastest;

void Export(benchmark::State& state, report_output::Format format, const char* name) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    const QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    for (auto _ : state) {
        QString error;
        if (!report_output::Export(document, format, path, &error)) state.SkipWithError(error.toStdString().c_str());
    }
}

void BM_ExportPdf(benchmark::State& state) { Export(state, report_output::Format::Pdf, "r.pdf"); }
void BM_ExportOdt(benchmark::State& state) { Export(state, report_output::Format::Odt, "r.odt"); }

void BM_QtPaintedPdf(benchmark::State& state) {
    const report::Document& document = ClosureReportOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            report_output::PaintPages(document, writer);
        }
        benchmark::DoNotOptimize(bytes.size());
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(2'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Repetitions(3)
        ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ExportPdf)->Apply(Sizes);
BENCHMARK(BM_ExportOdt)->Apply(Sizes);
BENCHMARK(BM_QtPaintedPdf)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
