#!/usr/bin/env bash
# Cross-builds the Qt-free libraries and their tests for Windows with
# MinGW-w64 and runs the tests under Wine, in a prefix kept in the build tree.
# scripts/windows-tests.sh [build folder, default build-windows]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-windows}"

"$root/scripts/build.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVEL_APP=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_DXF=OFF

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi
ctest --test-dir "$build" --output-on-failure
