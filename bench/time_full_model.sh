#!/bin/bash
# Times whole processes of `vortan --pattern --model full` on the start-up Gregorian
# (D = 100 wavelengths, the 101-direction cut): the best and the median wall time of
# RUNS runs on all cores and on one core (taskset), and the scaling factor between them.
# Usage: bench/time_full_model.sh VORTAN [RUNS]
set -euo pipefail
vortan="$1"
runs="${2:-11}"

# wall_times CMD...: RUNS wall times of the command, in milliseconds, sorted.
wall_times() {
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null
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
    'BEGIN { printf "%-34s best %8.1f ms   median %8.1f ms\n", l, b / 1000, m / 1000 }'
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
