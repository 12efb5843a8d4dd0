#!/usr/bin/env bash
# Sweep throughput: 1000 start-up-like designs (ThetaE 8 ... 20 deg, Tf 6 ... 20 dB) with
# full cuts, timed as whole `vortan --sweep --designs` processes on every core and on one,
# and the designs alone as the program times them (--timing).
# Usage: bench/sweep_throughput.sh [path/to/vortan]
set -euo pipefail
exe=${1:-build/release/vortan}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A fixed 40 x 25 grid over the ranges, written as a design table.
awk 'BEGIN { print "ThetaE\tTf"; for (i = 0; i < 40; i++) for (j = 0; j < 25; j++)
             printf "%.3f\t%.3f\n", 8 + 12 * i / 39, 6 + 14 * j / 24 }' > "$dir/designs.tsv"
cores=$(nproc)

# Best of three whole runs: wall seconds, and the program's own time of the designs.
run() {
  local jobs=$1 best=1e9 inner=0
  for _ in 1 2 3; do
    local t0 t1 wall
    t0=$(date +%s.%N)
    "$exe" --sweep --designs "$dir/designs.tsv" --figures full --jobs "$jobs" --timing \
      --out "$dir/rows.tsv" 2> "$dir/err"
    t1=$(date +%s.%N)
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    if awk -v w="$wall" -v b="$best" 'BEGIN { exit !(w < b) }'; then
      best=$wall
      inner=$(sed -n 's/.* in \([0-9.]*\) s .*/\1/p' "$dir/err")
    fi
  done
  echo "$best $inner"
}

read -r wall_n inner_n < <(run "$cores")
read -r wall_1 inner_1 < <(run 1)
rows=$(($(wc -l < "$dir/rows.tsv") - 1))
printf 'sweep_throughput: %d designs, --figures full\n' "$rows"
awk -v n="$rows" -v c="$cores" -v wn="$wall_n" -v in_n="$inner_n" -v w1="$wall_1" -v i1="$inner_1" 'BEGIN {
  printf "  %2d threads: %.4f s wall  %7.0f designs/s   (designs alone %.4f s)\n", c, wn, n / wn, in_n
  printf "   1 thread:  %.4f s wall  %7.0f designs/s   (designs alone %.4f s)\n", w1, n / w1, i1
  printf "  scaling: %.2fx whole processes, %.2fx the designs alone\n", w1 / wn, i1 / in_n
}'
