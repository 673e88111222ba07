#!/usr/bin/env bash
# Cross-builds the Qt-free libraries (the CAD link with its COM side) and
# their tests for Windows with MinGW-w64 and runs the tests under Wine, in a
# prefix kept in the build tree; the COM tests start a test automation server.
# scripts/windows-tests.sh [--bench] [build folder, default build-windows]
# With --bench, the figures of the CAD link through COM follow the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench=false
if [[ "${1:-}" == --bench ]]; then
    bench=true
    shift
fi
build="${1:-$root/build-windows}"

"$root/scripts/build.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVEL_APP=OFF -DQUORVEL_BENCH=OFF -DQUORVEL_DXF=OFF

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi
# Windows without a display: the null graphics driver, read when the
# wineserver starts.
if ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
fi
# One wineserver and one set of Wine's services for every test, instead of
# one started per test; the services are started here, away from the tests'
# output, which they would otherwise hold open.
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure
if $bench; then
    # COM round trips take about twice as long with the persistent wineserver
    # and its services; the figures are taken with a wineserver of their own.
    wineserver -k
    wineserver -w
    wine "$build/tests/cad/com/com_bench.exe"
fi
