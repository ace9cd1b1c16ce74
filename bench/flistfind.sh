#!/usr/bin/env bash
# File-list FIND over 20,000 and 100,000 files of 4 KB beside grep -rlF (median of five, the
# files found compared), and over 1,000 files of 1 MB beside grep -rl with CHANGE beside sed -i;
# prints the ratios.
#   bench/flistfind.sh [small|large]   one setting only (default: both)
#   VE_BUILD_DIR=FOLDER names the build to use (default: build/); the files go under TMPDIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_FlistFindBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_FlistFindBench" "$@"
