#!/usr/bin/env bash
# Set-up and build, then start the program.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
echo "Built the survey geometry library, its tests and benchmarks in build/."
echo "The program's window does not exist yet; ./test.sh runs the tests."
