#!/bin/bash
# Times whole processes of `vortan --pattern --model full` on the start-up Gregorian
# (D = 100 wavelengths, the 101-direction cut): the best and the median wall time of
# RUNS runs on all cores and on one core (taskset), and the scaling factor between them.
# Then the boresight of the start-up design scaled to D = 100, 200, 400 and 1000 with
# the fast near-field step, and D = 400 with the exact one beside it (LARGE_RUNS runs
# each, default 5), with the machine's load.
# Usage: bench/time_full_model.sh VORTAN [RUNS [LARGE_RUNS]]
set -euo pipefail
vortan="$1"
runs="${2:-11}"
large_runs="${3:-5}"

# wall_times CMD...: RUNS wall times of the command, in milliseconds, sorted.
wall_times() {
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | sort -n
}

report() {
  local label="$1" times
  shift
  times=$(wall_times "$@")
  best=$(head -1 <<< "$times")
  median=$(sed -n "$(((runs + 1) / 2))p" <<< "$times")
  awk -v l="$label" -v b="$best" -v m="$median" \
    'BEGIN { printf "%-40s best %8.1f ms   median %8.1f ms\n", l, b / 1000, m / 1000 }'
}

cores=$(nproc)
echo "vortan --pattern --model full, start-up Gregorian, $runs runs each"
report "all $cores cores:" "$vortan" --pattern --model full
all_median=$median
report "one core (taskset -c 0):" taskset -c 0 "$vortan" --pattern --model full
one_median=$median
report "equivalent paraboloid, all cores:" "$vortan" --pattern
awk -v o="$one_median" -v a="$all_median" \
  'BEGIN { printf "scaling factor (one core / all cores, medians): %.2f\n", o / a }'

# The start-up design's lengths scaled by S: D=100·S Vs=15·S dc=14·S L=67·S.
scaled() {
  awk -v s="$1" 'BEGIN { printf "D=%g Vs=%g dc=%g L=%g", 100 * s, 15 * s, 14 * s, 67 * s }'
}

runs=$large_runs
echo "vortan --boresight --model full, the start-up Gregorian scaled, $runs runs each;" \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
for s in 1 2 4 10; do
  # shellcheck disable=SC2046
  report "$(scaled $s) fast:" "$vortan" --boresight --model full --sampling fast $(scaled $s)
done
# shellcheck disable=SC2046
report "$(scaled 4) exact:" "$vortan" --boresight --model full --sampling exact $(scaled 4)
