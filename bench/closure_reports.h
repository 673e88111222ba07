#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "bench/legs.h"
#include "closure/report.h"

// What the report benchmarks share: the closure report of a traverse of a
// given size, and the figure they keep of repeated runs.
namespace bench {

// Run to run this machine's timings vary by half; the fastest of the
// repetitions is the steadiest figure.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The closure report of a table of `legs` legs (TableOfLegs) from E 500000,
// N 7400000, made once per size.
inline const report::Document& ClosureReportOf(int legs) {
    static std::map<int, report::Document> reports;
    auto found = reports.find(legs);
    if (found == reports.end()) {
        const closure::ReportOptions options{.startEast = 500000, .startNorth = 7400000};
        const table::StringGrid grid = TableOfLegs(legs);
        found = reports.emplace(legs, closure::ClosureReport(closure::ComputeClosure(grid, 500000, 7400000), options))
                    .first;
    }
    return found->second;
}

}  // namespace bench
