#!/usr/bin/env bash
# The main window's figures under Xvfb: the median start-up time of 10 runs
# (process start to first painted window), the 100,000-leg recalculation, and
# panning a built-in drawing of 100,000 entities.
# bench/window.sh [build folder, default build-release]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-release}"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    bench="$1/bench/window_bench"
    for i in $(seq 10); do "$bench" startup "$(date +%s%N)"; done | sort -n |
        awk "{ v[NR] = \$1 } END { printf \"start-up to first paint: median %.1f ms (min %.1f, max %.1f, 10 runs)\n\", (v[5] + v[6]) / 2, v[1], v[NR] }"
    "$bench" recalculate
    "$bench" pan
' _ "$build"
