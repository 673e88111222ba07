#!/usr/bin/env bash
# Set-up, build, then every test: the unit tests (also under a comma-decimal
# locale), short fuzz runs, the whole program and its tests built for Windows
# (with a Qt for Windows built once and cached) and run under Wine, with the
# Windows package, the unit tests again built with ASan and UBSan, and a short
# monkey run against the windows in that build.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc)"

"$root/scripts/setup.sh"

echo "== build"
"$root/scripts/build.sh" "$root/build"
echo "== unit tests"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== screenshot of the main window"
"$root/scripts/screenshot.sh" "$root/build/app/quorvel" "$root/build/screenshots/main.png"

echo "== fuzz (short runs)"
"$root/fuzz/run.sh" "${FUZZ_SECONDS:-5}"

echo "== Windows build of the program, tests under Wine, the Windows package"
"$root/scripts/windows-tests.sh"

echo "== unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" "$root/build-sanitize" -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== monkey run against the windows (sanitizer build)"
"$root/scripts/monkey.sh" "${MONKEY_SECONDS:-20}" "${MONKEY_SEED:-20261218}" --narrow-pastes
