#!/usr/bin/env bash
# Opening DXF files with the built-in drawing, in a Release build of its own
# (build-bench/): a file of 100,000 tagged points and a 100,000-vertex
# polyline — OpenDxf beside the time to read the file's bytes and beside
# ezdxf.readfile, and the open's peak memory — and a file of 100,000 layers.
# bench/dxf.sh [build folder, default build-bench]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
log="$build/dxf-bench-build.log"
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_APP=OFF -DQUORVEL_TESTS=OFF &&
       cmake --build "$build" --target dxf_bench dxf_open; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
bench="$build/bench/dxf_bench"

files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT
"$bench" write "$files"
points="$files/points.dxf"
layers="$files/layers.dxf"

# Per-run seconds on stdin -> "fastest median runs".
stats() { sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "- - 0"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.6f %.6f %d\n", v[1], m, NR }'; }
# A row of times: label fastest median runs (median left out when "-").
row() { awk -v l="$1" -v f="$2" -v m="$3" -v n="$4" '
    function t(s) { return s >= 1 ? sprintf("%8.3f s ", s) : sprintf("%8.1f ms", s * 1000) }
    BEGIN { printf "  %-30s %s  %-19s (%d run%s)\n", l, t(f), m == "-" ? "" : "median " t(m), n, n == 1 ? "" : "s" }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }

read -r open_min open_med open_n < <("$bench" open "$points" 7 10 | stats)
read -r floor_min floor_med floor_n < <("$bench" read "$points" 7 10 | stats)
ez_version="$(/usr/bin/python3 -c 'import ezdxf; print(ezdxf.__version__)' 2>/dev/null || true)"
ez_n=0
if [ -n "$ez_version" ]; then
    read -r ez_min _ ez_n < <(/usr/bin/python3 "$root/bench/ezdxf_open.py" "$points" 3 25 | stats)
fi
read -r base_kib peak_kib < <("$build/bench/dxf_open" "$points")
# Layers: at most 60 s in all; a run cut off there is left out.
read -r layers_min layers_med layers_n < <({ timeout 60 "$bench" open "$layers" 3 20 || true; } | stats)

points_bytes="$(stat -c %s "$points")"
layers_bytes="$(stat -c %s "$layers")"
open_bytes=$(((peak_kib - base_kib) * 1024))

echo "DXF open, built-in drawing (Release; MB = 10^6 bytes)"
echo
echo "100,000 tagged points + 100,000-vertex LWPOLYLINE, $(mb "$points_bytes") MB"
row "OpenDxf, fastest" "$open_min" "$open_med" "$open_n"
row "read the bytes (floor)" "$floor_min" "$floor_med" "$floor_n"
if [ "$ez_n" -gt 0 ]; then
    row "ezdxf $ez_version readfile" "$ez_min" - "$ez_n"
    awk -v e="$ez_min" -v o="$open_min" 'BEGIN { printf "  %-30s %8.1f x\n", "ezdxf / OpenDxf", e / o }'
else
    printf "  %-30s %s\n" "ezdxf readfile" "not run (no ezdxf for /usr/bin/python3)"
fi
awk -v o="$open_min" -v f="$floor_min" 'BEGIN { printf "  %-30s %8.0f x\n", "OpenDxf / floor", o / f }'
printf "  %-30s %8s MB  (process peak %s MB, baseline %s MB)\n" "peak memory of the open" \
    "$(mb "$open_bytes")" "$(mb $((peak_kib * 1024)))" "$(mb $((base_kib * 1024)))"
awk -v p="$open_bytes" -v f="$points_bytes" 'BEGIN { printf "  %-30s %8.2f    (target < 2)\n", "peak / file size", p / f }'
echo
echo "100,000 layers (own name and colour each) + 10 points, $(mb "$layers_bytes") MB"
if [ "$layers_n" -eq 0 ]; then
    printf "  %-30s %s\n" "OpenDxf" "over 60 s (cut off)"
else
    row "OpenDxf, fastest" "$layers_min" "$layers_med" "$layers_n"
fi
