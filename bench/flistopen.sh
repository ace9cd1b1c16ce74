#!/usr/bin/env bash
# A file list of a folder of 100,000 files: FlistOpen to its first painted
# screen against `ls -l` of the same folder, timed in one run (best of five);
# prints the times and the ratio.
#   bench/flistopen.sh    VE_BUILD_DIR=FOLDER names the build to use (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_FlistOpenBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_FlistOpenBench"
