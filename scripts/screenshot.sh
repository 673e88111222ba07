#!/usr/bin/env bash
# Starts the program in a virtual X display and saves a screenshot of it:
# scripts/screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program="$1"
output="$2"
mkdir -p "$(dirname "$output")"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" & pid=$!
    sleep 2
    import -window root "$2"
    kill "$pid"
' _ "$program" "$output"
echo "screenshot: $output"
