#!/usr/bin/env bash
# The program for Windows: Qt for Windows (built once, then taken from its
# cache), quorvel.exe and every test suite cross-built with MinGW-w64, the
# suites run under Wine in a prefix kept in the build tree (the COM suites
# start a test automation server), then the package a Windows user downloads.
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

prepared="$("$root/scripts/windows-qt.sh")"
qt="$(sed -n 1p <<<"$prepared")"
dxflib="$(sed -n 2p <<<"$prepared")"

# A build folder configured against another Qt (or another toolchain, which
# the Qt folder's name covers) starts its configuration again.
if [[ -f "$build/CMakeCache.txt" && "$(cat "$build/quorvel-qt" 2>/dev/null)" != "$qt" ]]; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
mkdir -p "$build"
echo "$qt" >"$build/quorvel-qt"
"$root/scripts/build.sh" "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DQUORVEL_DXFLIB_SOURCE="$dxflib" -DQUORVEL_APP=ON -DQUORVEL_DXF=ON -DQUORVEL_BENCH=OFF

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
# A program that crashes prints its backtrace and ends, instead of waiting
# on a crash dialog nobody sees.
if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
fi
# One wineserver and one set of Wine's services for every test, instead of
# one started per test; the services are started here, away from the tests'
# output, which they would otherwise hold open.
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure --timeout 300
if $bench; then
    # COM round trips take about twice as long with the persistent wineserver
    # and its services; the figures are taken with a wineserver of their own.
    wineserver -k
    wineserver -w
    wine "$build/tests/cad/com/com_bench.exe"
fi

"$root/scripts/package-windows.sh" "$build"
