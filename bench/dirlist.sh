#!/usr/bin/env bash
# Directory lists: the recursive scan of 100,000 files in 1,000 folders against
# `find -printf` and `ls -lR`, and DirListSort by every key against `LC_ALL=C sort`,
# all timed in one run (best of five); prints the times and the ratios.
#   bench/dirlist.sh    VE_BUILD_DIR=FOLDER names the build to use (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_DirListBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_DirListBench"
