#!/usr/bin/env bash
# Runs the fuzz targets built by "./build.sh fuzz", in parallel, each for the
# given number of seconds, from a fresh copy of its seed corpus.
#   fuzz/run.sh SECONDS [TARGET...]   targets: fileload fileprof sysprof options clrspec dlgdef macro labels
#                                     usercmd project dynlist tags labelspacked packed
# Work folders, logs and anything found (crash-*, leak-*, timeout-*, oom-*) go to
# build-fuzz/runs/<target>/; a summary line per target is printed at the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fileload fileprof sysprof options clrspec dlgdef macro labels
                                      usercmd project dynlist tags labelspacked packed)

run_one() {
  local name=$1 bin="$root/build-fuzz/bin/fuzz_$1" dir="$root/build-fuzz/runs/$1"
  [ -x "$bin" ] || { echo "$name: $bin missing; run ./build.sh fuzz" >&2; return 1; }
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/found"
  cp "$root/fuzz/corpus/$name/"* "$dir/corpus/"
  # An input takes well under two seconds alone; the generous limit keeps a
  # busy machine (and the leak checks between inputs) from passing for a hang.
  local opts=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=65536
              -print_final_stats=1 -artifact_prefix="$dir/found/")
  [ -f "$root/fuzz/$name.dict" ] && opts+=(-dict="$root/fuzz/$name.dict")
  if [ "$name" = macro ]; then
    # A macro may loop for ever: such inputs are kept as timeout-* and the run goes on.
    opts+=(-fork=1 -ignore_timeouts=1 -timeout=5)
  fi
  (cd "$dir" && nice -n 10 "$bin" "${opts[@]}" "$dir/corpus" > "$dir/log" 2>&1) || true
}

# One line: executions, coverage (cov, ft) of the last status line, and what was found.
summary() {
  local name=$1 dir="$root/build-fuzz/runs/$1"
  local stats execs
  stats=$(grep -E '^#[0-9]+:?[[:space:]]+(DONE|pulse|NEW|REDUCE|cov:)' "$dir/log" | tail -1) || true
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$dir/log" | tail -1 | grep -oE '[0-9]+$') ||
    execs=$(grep -oE '^#[0-9]+' <<< "$stats" | tr -d '#') || true
  local cov ft found
  cov=$(grep -oE 'cov: [0-9]+' <<< "$stats" | grep -oE '[0-9]+') || true
  ft=$(grep -oE 'ft: [0-9]+' <<< "$stats" | grep -oE '[0-9]+') || true
  found=$(ls "$dir/found" 2>/dev/null | tr '\n' ' ') || true
  grep -q '^ParseDictionaryFile: error' "$dir/log" && found="bad dictionary (see $dir/log)"
  printf '%-9s execs=%s cov=%s ft=%s found: %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${found:-none}"
}

for t in "${targets[@]}"; do run_one "$t" & done
wait
for t in "${targets[@]}"; do summary "$t"; done
