#!/usr/bin/env bash
# Whole jobs on large files, each one run of the editor as a real process
# (offscreen), beside a reference tool on the same file in the same run: every
# row the median of 5 runs of each, ours and the reference alternating, with
# the spread of the runs and the CPU time/wall time of ours. Jobs inside one
# session (EXCLUDE, FLIP, LOCATE, SAVE after SORT) are timed as the session
# with the job less the session without it (bench/jobs.py says more).
#   bench/jobs.sh            the jobs on 1,000,000 records (80 MB)
#   bench/jobs.sh --large    also on 10,000,000 records (800 MB: needs about
#                            2.5 GB of disk in the work folder and 3 GB of memory)
#   bench/jobs.sh --only load --only find    only the rows whose names hold these
#   bench/jobs.sh --records N                the first file of N records
# VE_JOBS_DIR=FOLDER puts the generated files there (default: a fresh folder
# under /tmp, removed at the end). VE_BUILD_DIR=FOLDER names the build to use
# (default: build/ of this tree, built here when missing).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

have_package() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The reference tools and the runner, from Debian packages.
ensure_tools() {
  local missing=() p
  for p in vim regina-rexx sed grep coreutils python3; do have_package "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

ensure_tools
build=${VE_BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/VellumEdition60" ]; then
  "$root/build.sh" build
fi
exec /usr/bin/python3 "$root/bench/jobs.py" --build "$build" "$@"
