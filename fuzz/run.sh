#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan; the libraries
# carry libFuzzer's coverage too) and runs each for a bounded time, several
# at once:
#   fuzz/run.sh [seconds per target, default 30] [target...]
# Each corpus, $FUZZ_DIR/corpus/<target> (FUZZ_DIR defaults to build-fuzz),
# is first given the seeds of fuzz/seeds/<target>/ it lacks. Logs go to
# $FUZZ_DIR/<target>.log, the input of a finding to
# $FUZZ_DIR/<target>-crash-*, -timeout-*, -oom-* or -leak-*. FUZZ_JOBS
# targets run at a time (default: one per core). A finding makes the script
# exit non-zero after showing the end of that target's log.
set -euo pipefail
seconds="${1:-30}"
(($#)) && shift
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
out="${FUZZ_DIR:-$build}"
jobs="${FUZZ_JOBS:-$(nproc)}"

all_targets=(fuzz_parse_number fuzz_dms_to_degrees fuzz_bearing_to_azimuth fuzz_format_field
    fuzz_paste_table fuzz_rtf_reader fuzz_dxf_reader fuzz_memorial_reader fuzz_memorial_file)
if (($#)); then targets=("$@"); else targets=("${all_targets[@]}"); fi

# The dictionary and the longest input of each target. Number and angle
# texts are short, but runs of digits well beyond 256 are worth trying; a
# table of a few hundred legs; the history RTF (20 KB) and the DXF seeds
# (up to 17 KB) with room to grow and for lines thousands of characters long;
# a memorial of a few dozen legs; a memorial file (an ODT of a few pages).
settings() {
    case "$1" in
        fuzz_parse_number | fuzz_dms_to_degrees | fuzz_bearing_to_azimuth | fuzz_format_field)
            dictionary=numbers.dict max_len=1024 ;;
        fuzz_paste_table) dictionary=numbers.dict max_len=16384 ;;
        fuzz_rtf_reader) dictionary=rtf.dict max_len=65536 ;;
        fuzz_dxf_reader) dictionary=dxf.dict max_len=65536 ;;
        fuzz_memorial_reader) dictionary=memorial.dict max_len=16384 ;;
        fuzz_memorial_file) dictionary=odt.dict max_len=65536 ;;
        *) echo "no fuzz target $1 (targets: ${all_targets[*]})" >&2; return 1 ;;
    esac
}
for target in "${targets[@]}"; do settings "$target"; done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON \
    -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_APP=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Copies the files of folder $1 into folder $2, keeping those already there.
add_seeds() {
    local file
    for file in "$1"/*; do
        [[ -f $file && ! -e $2/${file##*/} ]] && cp "$file" "$2/"
    done
    return 0
}

# Runs one target; its exit status goes to $out/<target>.status.
run_target() {
    local target="$1" dictionary max_len status=0
    settings "$target"
    local corpus="$out/corpus/$target"
    mkdir -p "$corpus"
    add_seeds "$root/fuzz/seeds/$target" "$corpus"
    if [[ $target == fuzz_rtf_reader ]]; then
        [[ -e $corpus/history.rtf ]] || cp "$root/app/resources/history.rtf" "$corpus/"
    fi
    # A hang (-timeout, seconds per input) and a memory blow-up are findings.
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -max_len="$max_len" -dict="$root/fuzz/$dictionary" -artifact_prefix="$out/$target-" \
        -print_final_stats=0 "$corpus" >"$out/$target.log" 2>&1 || status=$?
    echo "$status" >"$out/$target.status"
}

mkdir -p "$out"
echo "== fuzz: ${#targets[@]} targets, ${seconds}s each, $jobs at a time; corpora in $out/corpus"
running=0
for target in "${targets[@]}"; do
    rm -f "$out/$target.status"
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
    status="$(cat "$out/$target.status" 2>/dev/null || echo "none")"
    if [[ $status != 0 ]]; then
        echo "== $target failed (exit status $status); the end of $out/$target.log:"
        tail -n 60 "$out/$target.log" 2>/dev/null || true
        failed+=("$target")
        continue
    fi
    echo "== $target: $(grep -E '^#[0-9]+.*DONE' "$out/$target.log" | tail -n 1 | tr -s ' \t' ' ' || true)"
done
if ((${#failed[@]})); then
    echo "fuzz findings in ${failed[*]}; the inputs that failed are in $out (<target>-crash-*, -timeout-*, -oom-*, -leak-*)" >&2
    exit 1
fi
