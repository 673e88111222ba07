#!/usr/bin/env bash
# The package a Windows user downloads, from a Windows build folder:
# quorvel-win64.zip holding quorvel-win64/ with quorvel.exe and quorvel-cli.exe
# (stripped), the licence and the LEIA-ME, both as Windows text (UTF-8 with a byte order mark,
# CRLF).
# scripts/package-windows.sh [build folder, default build-windows]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-windows}" && pwd)"
stage="$build/package/quorvel-win64"

windows_text() { printf '\xef\xbb\xbf' >"$2" && sed 's/$/\r/' "$1" >>"$2"; }

rm -rf "$build/package"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/quorvel.exe" "$build/app/quorvel.exe"
x86_64-w64-mingw32-strip -o "$stage/quorvel-cli.exe" "$build/cli/quorvel-cli.exe"
windows_text "$root/LICENSE" "$stage/LICENSE.txt"
windows_text "$root/packaging/windows/LEIA-ME.txt" "$stage/LEIA-ME.txt"
rm -f "$build/quorvel-win64.zip"
(cd "$build/package" && cmake -E tar cf "$build/quorvel-win64.zip" --format=zip quorvel-win64)
echo "package: $build/quorvel-win64.zip ($(du -h "$build/quorvel-win64.zip" | cut -f1); quorvel.exe $(du -h "$stage/quorvel.exe" | cut -f1))"
