#!/usr/bin/env bash
# The whole SORT job as a real process against GNU sort on the same file:
# open an 80 MB file of 1,000,000 records, SORT on columns 11-18, SAVE, END.
# Prints both times, their ratio and whether the saved file equals sort's output.
#   bench/sort_job.sh [build-dir]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" QT_QPA_PLATFORM=offscreen LYMTESTLOG="$work/log" LYMTESTANSWERS=
mkdir -p "$HOME"

# 1,000,000 records of 79 bytes and a line feed: a sequence number, an
# 8-character random key in columns 11-18, filler.
python3 - "$work/in.txt" <<'PY'
import random, sys
random.seed(60)
alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'
with open(sys.argv[1], 'w') as f:
    for i in range(1000000):
        key = ''.join(random.choice(alphabet) for _ in range(8))
        f.write('%09d %s %s\n' % (i, key, 'x' * 60))
PY

now() { date +%s.%N; }
cp "$work/in.txt" "$work/edit.txt"
"$build/bin/VellumEdition60" "-Send" "$work/edit.txt" >/dev/null 2>&1 # first-run set-up of the user folder
status=0
for round in 1 2 3; do
  cp "$work/in.txt" "$work/edit.txt"
  sync "$work/edit.txt"
  t0=$(now)
  LC_ALL=C sort --parallel=1 -s -k1.11,1.18 -o "$work/sorted.txt" "$work/in.txt"
  t1=$(now)
  "$build/bin/VellumEdition60" "-Ssort 11 18;save;end" "$work/edit.txt" >/dev/null 2>&1
  t2=$(now)
  sortTime=$(echo "$t1 - $t0" | bc)
  editTime=$(echo "$t2 - $t1" | bc)
  same=identical
  cmp -s "$work/edit.txt" "$work/sorted.txt" || { same=DIFFERENT; status=1; }
  printf 'round %d: sort %.3fs  editor %.3fs  ratio %.2f  saved file %s\n' "$round" "$sortTime" "$editTime" \
    "$(echo "scale=4; $editTime / $sortTime" | bc)" "$same"
done
exit "$status"
