#!/usr/bin/env bash
# COPY of a tree of 10,000 files by the file services against `cp -r` of the
# same tree; prints both times (best of five) and the ratio.
#   bench/copytree.sh    VE_BUILD_DIR=FOLDER names the build to use (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_CopyTreeBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_CopyTreeBench"
