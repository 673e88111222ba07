#pragma once

#include <optional>
#include <string>

#include "closure/closure.h"
#include "report/document.h"
#include "report/memorial_header.h"

namespace closure {

// What the user adds to a closure report: the start point, the area the deed
// declares, the tolerances to judge the misclosure by, and the parcel's data
// and who signs (the memorial's header).
struct ReportOptions {
    Extended startEast = 0, startNorth = 0;
    std::optional<Extended> declaredArea{};         // m²
    std::optional<Extended> linearTolerance{};      // largest misclosure allowed, m
    std::optional<long long> precisionTolerance{};  // smallest N of 1:N allowed
    report::MemorialHeader parcel{};
};

// Whether a closure keeps within the tolerances given (true without any).
bool WithinTolerance(const Closure& closure, const ReportOptions& options);

// The closure report: the parcel's data given, the start, perimeter, area (against the declared one),
// the misclosure (length, ΔE and ΔN, direction), the precision, the verdict on
// the tolerances, the orientation and the area after the adjustment; then the
// traverse as computed and as adjusted, each a table of vertex, E, N, azimuth,
// distance and neighbour; with parcel data, the place, date and signature.
// The closure must be computed from the same start.
report::Document ClosureReport(const Closure& closure, const ReportOptions& options);

// The closure report as plain UTF-8 text.
std::string ReportText(const Closure& closure, const ReportOptions& options);

}  // namespace closure
