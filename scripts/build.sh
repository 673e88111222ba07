#!/usr/bin/env bash
# Configures and builds into the given folder: scripts/build.sh DIR [cmake options]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
shift
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
