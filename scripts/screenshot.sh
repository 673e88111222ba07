#!/usr/bin/env bash
# Starts the program in a virtual X display, saves a screenshot of it and
# checks that it shows a window: the program still running after two
# seconds, and a drawn area of at least 800 x 400 pixels on the black screen.
# scripts/screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program="$1"
output="$2"
mkdir -p "$(dirname "$output")"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" & pid=$!
    sleep 2
    import -window root "$2"
    kill "$pid" || { echo "screenshot: the program ended before its screenshot" >&2; exit 1; }
' _ "$program" "$output"
read -r width height < <(convert "$output" -trim -format '%w %h\n' info:)
if ((width < 800 || height < 400)); then
    echo "screenshot: no window in $output (drawn area ${width} x ${height})" >&2
    exit 1
fi
echo "screenshot: $output (window ${width} x ${height})"
