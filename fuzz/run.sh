#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for
# a bounded time: fuzz/run.sh [seconds per target, default 30]
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON \
    -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_APP=OFF >/dev/null
cmake --build "$build"

for target in fuzz_parse_number fuzz_dms_to_degrees fuzz_bearing_to_azimuth fuzz_format_field \
    fuzz_paste_table fuzz_rtf_reader fuzz_dxf_reader; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    dictionary="$root/fuzz/numbers.dict"
    if [[ $target == fuzz_rtf_reader ]]; then
        dictionary="$root/fuzz/rtf.dict"
        cp -n "$root/app/resources/history.rtf" "$corpus/"  # a seed to mutate
    fi
    if [[ $target == fuzz_dxf_reader ]]; then
        dictionary="$root/fuzz/dxf.dict"
    fi
    echo "== $target: ${seconds}s"
    (cd "$build" && "./fuzz/$target" -max_total_time="$seconds" -dict="$dictionary" \
        -max_len=256 -print_final_stats=0 "$corpus" 2>"$build/$target.log") || {
        tail -n 60 "$build/$target.log"
        echo "$target failed; the input that failed is in $build" >&2
        exit 1
    }
    grep -E '^Done|#[0-9]+.*DONE' "$build/$target.log" | tail -n 1 || true
done
