#!/usr/bin/env bash
# A monkey run against the program's windows:
#   scripts/monkey.sh [seconds] [seed] [--events N] [--verbose] [--narrow-pastes]
# Random clicks, keys and clipboard garbage on Qt's offscreen platform for
# the given time (60 s unless told), with the seed given or a new one (both
# print it). Runs the sanitizer build's monkey when there is one, else the
# normal build's; MONKEY_BUILD names another build folder. Exits non-zero on a
# crash, a sanitizer report, a hang, or memory past MONKEY_MEMORY_MB (4096).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
seed="${1:-}"
[ $# -gt 0 ] && shift

build="${MONKEY_BUILD:-}"
if [ -z "$build" ]; then
    if [ -x "$root/build-sanitize/tests/app/monkey_run" ]; then build="$root/build-sanitize"; else build="$root/build"; fi
fi
program="$build/tests/app/monkey_run"
if [ ! -x "$program" ]; then
    echo "monkey: $program is not built (scripts/build.sh $build)" >&2
    exit 2
fi

export QT_QPA_PLATFORM=offscreen
memory_mb="${MONKEY_MEMORY_MB:-4096}"
if [ "$(nm "$program" 2>/dev/null | grep -c __asan_init)" -gt 0 ]; then
    # ASan's shadow memory rules out a limit on the address space; its own
    # watch on the resident memory ends the run with a report instead.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-hard_rss_limit_mb=$memory_mb}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
else
    ulimit -v $((memory_mb * 1024 * 2))  # address space, twice the memory: Qt reserves more than it uses
fi
# The run's home and working folder goes under a folder of this script's,
# removed at the end, also when the run crashed.
scratch="$(mktemp -d)"
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
echo "monkey: $program"
TMPDIR="$scratch" "$program" "$seconds" ${seed:+"$seed"} "$@"
