#!/usr/bin/env bash
# The CompDir dialog's directory compare against `diff -rq` of the same folders;
# prints both times (best of five, from the page cache) and the ratio.
#   bench/compdir.sh    VE_BUILD_DIR=FOLDER names the build to use (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_CompDirBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_CompDirBench"
