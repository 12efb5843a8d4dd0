#!/usr/bin/env bash
# Sweep throughput: 1000 start-up-like designs (ThetaE 8 ... 20 deg, Tf 6 ... 20 dB) with
# full cuts, timed as whole `vortan --sweep --designs` processes on every core and on one,
# and the designs alone as the program times them (--timing: the parallel part, without
# the process start, the table's reading and the exit).
# Usage: bench/sweep_throughput.sh [path/to/vortan] [runs per case, default 7]
# On a shared machine the best run is the one least disturbed; the median and the worst
# show the spread.
set -euo pipefail
exe=${1:-build/release/vortan}
runs=${2:-7}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A fixed 40 x 25 grid over the ranges, written as a design table.
awk 'BEGIN { print "ThetaE\tTf"; for (i = 0; i < 40; i++) for (j = 0; j < 25; j++)
             printf "%.3f\t%.3f\n", 8 + 12 * i / 39, 6 + 14 * j / 24 }' > "$dir/designs.tsv"
cores=$(nproc)

# One line per run: wall seconds and the program's own time of the designs.
run() {
  local jobs=$1
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N)
    "$exe" --sweep --designs "$dir/designs.tsv" --figures full --jobs "$jobs" --timing \
      --out "$dir/rows.tsv" 2> "$dir/err"
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f ", b - a }'
    sed -n 's/.* in \([0-9.]*\) s .*/\1/p' "$dir/err"
  done
}

# best median worst of column $1
stats() {
  cut -d' ' -f"$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f %.4f %.4f\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
}

run "$cores" > "$dir/many"
run 1 > "$dir/one"
rows=$(($(wc -l < "$dir/rows.tsv") - 1))
read -r wn_best wn_med wn_worst < <(stats 1 < "$dir/many")
read -r in_best in_med in_worst < <(stats 2 < "$dir/many")
read -r w1_best w1_med w1_worst < <(stats 1 < "$dir/one")
read -r i1_best i1_med i1_worst < <(stats 2 < "$dir/one")
printf 'sweep_throughput: %d designs, --figures full, %d runs each (best / median / worst)\n' \
  "$rows" "$runs"
awk -v n="$rows" -v c="$cores" \
    -v wb="$wn_best" -v wm="$wn_med" -v ww="$wn_worst" -v ib="$in_best" -v im="$in_med" -v iw="$in_worst" \
    -v ob="$w1_best" -v om="$w1_med" -v ow="$w1_worst" -v jb="$i1_best" -v jm="$i1_med" -v jw="$i1_worst" 'BEGIN {
  printf "  %2d threads: wall %.4f / %.4f / %.4f s (%6.0f designs/s)   designs alone %.4f / %.4f / %.4f s\n", c, wb, wm, ww, n / wb, ib, im, iw
  printf "   1 thread:  wall %.4f / %.4f / %.4f s (%6.0f designs/s)   designs alone %.4f / %.4f / %.4f s\n", ob, om, ow, n / ob, jb, jm, jw
  printf "  scaling (best over best): %.2fx whole processes, %.2fx the designs alone\n", ob / wb, jb / ib
  printf "  scaling (median over median): %.2fx whole processes, %.2fx the designs alone\n", om / wm, jm / im
}'
