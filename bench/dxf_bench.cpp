// Opening DXF files with the built-in drawing's reader, run by bench/dxf.sh:
//   dxf_bench write DIR               writes DIR/points.dxf (100,000 tagged
//                                     points and a 100,000-vertex polyline)
//                                     and DIR/layers.dxf (100,000 layers)
//   dxf_bench open FILE RUNS SECONDS  times OpenDxf of FILE
//   dxf_bench read FILE RUNS SECONDS  times reading FILE's bytes into memory
// The timing modes print one line per run, in seconds, as each run ends; they
// stop after RUNS runs or once the runs so far took SECONDS, whichever is first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/large_drawing.h"
#include "cad/builtin/drawing_model.h"
#include "cad/builtin/dxf.h"

namespace {

constexpr int kLayers = 100'000;

// 100,000 layers, each with its own name and colour, and a point on every
// 10,000th of them so that entities name layers from the whole table.
cad::builtin::DrawingRef ManyLayers() {
    auto drawing = cad::builtin::NewDrawing("camadas.dxf");
    for (int i = 1; i <= kLayers; ++i) {
        drawing->layers.push_back(std::make_shared<cad::builtin::Layer>(
            cad::builtin::Layer{"Camada " + std::to_string(i), 1 + i % 255}));
    }
    for (int i = 1; i <= kLayers; i += kLayers / 10) {
        auto point = std::make_shared<cad::builtin::Entity>();
        point->layer = drawing->layers[i]->name;
        point->coordinates = {1000.0 + i, 2000.0, 0};
        drawing->entities.push_back(point);
    }
    return drawing;
}

// The file's bytes in one buffer, the least any reader of it must do.
std::size_t ReadBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    struct stat info {};
    ::fstat(fd, &info);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done;
}

void Time(int runs, double budgetSeconds, const std::function<void()>& run) {
    double total = 0;
    for (int i = 0; i < runs && total < budgetSeconds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        std::printf("%.6f\n", seconds);
        std::fflush(stdout);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: dxf_bench write DIR | open FILE RUNS SECONDS | read FILE RUNS SECONDS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "write") {
        const std::string dir = argv[2];
        cad::builtin::SaveDxf(*bench::LargeDrawing(), dir + "/points.dxf");
        cad::builtin::SaveDxf(*ManyLayers(), dir + "/layers.dxf");
        return 0;
    }
    if (argc != 5) return Usage();
    const std::string mode = argv[1];
    const std::string path = argv[2];
    const int runs = std::atoi(argv[3]);
    const double budget = std::atof(argv[4]);
    if (mode == "open") {
        Time(runs, budget, [&] {
            const cad::builtin::DxfContents contents = cad::builtin::OpenDxf(path);
            if (contents.drawing->entities.empty()) throw std::runtime_error("no entities read from " + path);
        });
    } else if (mode == "read") {
        Time(runs, budget, [&] {
            if (ReadBytes(path) == 0) throw std::runtime_error("nothing read from " + path);
        });
    } else {
        return Usage();
    }
    return 0;
}
