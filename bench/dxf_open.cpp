// Opens one DXF file and prints the process's peak resident size before the
// open and after it, in KiB (ru_maxrss): "baseline peak". Run by bench/dxf.sh,
// in a process of its own so that nothing else raises the peak.
#include <sys/resource.h>

#include <cstdio>

#include "cad/builtin/dxf.h"

namespace {

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxf_open FILE\n");
        return 2;
    }
    const long baseline = PeakKiB();
    const cad::builtin::DxfContents contents = cad::builtin::OpenDxf(argv[1]);
    const long peak = PeakKiB();
    if (contents.drawing->entities.empty()) return 1;
    std::printf("%ld %ld\n", baseline, peak);
    return 0;
}
