#!/usr/bin/env bash
# File-list FIND over 1,000 files of 1 MB beside grep -rl, and CHANGE beside sed -i; prints the ratios.
#   bench/flistfind.sh    VE_BUILD_DIR=FOLDER names the build to use (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_FlistFindBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_FlistFindBench"
