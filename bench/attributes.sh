#!/usr/bin/env bash
# ATTRIBUTES with Read-only on a file list of 100,000 files against
# `find DIR -maxdepth 1 -type f -exec chmod a-w {} +` (best of five); prints the ratio.
#   bench/attributes.sh    VE_BUILD_DIR=FOLDER names the build to use (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VE_BUILD_DIR:-$root/build}
[ -d "$build" ] || "$root/build.sh" build
cmake --build "$build" --target bench_AttributesBench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/bench_AttributesBench"
