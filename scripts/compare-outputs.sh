#!/usr/bin/env bash
# Runs one program over a fixed set of command lines (batch commands, budgets, cuts,
# sweeps, design tables, replays with their bitmaps, tables and state dumps) and keeps
# every output in a folder, so that two builds can be compared byte for byte:
#   scripts/compare-outputs.sh VORTAN_EXE OUT_DIR
#   diff -r OLD_DIR NEW_DIR
# Each command's standard output, standard error and exit status are kept, and every
# file it writes.
set -euo pipefail
exe=$(realpath "$1")
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out"

n=0
# run NAME ARGS...: one command in a folder of its own.
run() {
  local name=$1
  shift
  n=$((n + 1))
  local dir="$out/$(printf '%02d' "$n")-$name"
  mkdir -p "$dir"
  (cd "$dir" && { "$exe" "$@" > stdout 2> stderr; echo $? > status; } || true)
}

cassegrain=(Cassegrain D=130.52 Vs=18.52 dc=15.64 L=82.79 ThetaE=20.85 Tf=17.35 ThetaP=2.11 PhiCut=45)
run solve --solve --state
run solve-cass --solve "${cassegrain[@]}" --state
run pattern --pattern --table t.dat
run pattern-cass --pattern "${cassegrain[@]}" --table -
run boresight-budget --boresight --budget
run pattern-budget-gauss --pattern --budget --feed gauss:12@14 --cut far.cut
run pattern-cos --pattern --feed cos:E=30,H=45 --budget
run write-feed --write-feed horn.cut --feed gauss:12@14
run cut-asked --pattern --cut far.cut --cut-phi 0,45,90 --cut-theta -2:2:0.05
run full-pattern --pattern --model full --budget --table -
run full-boresight-cass --boresight --model full "${cassegrain[@]}" --feed gauss:18.48@18.16
run full-cut --pattern --model full --cut far.cut --cut-phi 0,90 --cut-theta 0:12:0.05
run refused --solve D=100 Vs=15 dc=-5
run bad-args --solve D=abc
run help --help
run sweep-help --sweep --help
run sweep --sweep Tf=6:20:2 ThetaE=10,14 --figures full
run sweep-budget --sweep D=50:150:50 --budget --feed gauss
run sweep-full --sweep Tf=8,12 --model full --budget --figures full --out s.csv
run sweep-shard --sweep Tf=6:8:0.5 --shard 2/3
printf 'D\tTf\n80\t9\n120\t12\n' > "$out/designs.tsv"
run sweep-designs --sweep --designs "$out/designs.tsv" --figures full

# A replay: the dialog, Ctrl-F, Ctrl-G, a save, a drag, Ctrl-U, the state.
script="$out/session.replay"
{
  for _ in 1 2 3 4 5 6 7 8 9; do echo "key enter"; done
  echo "wait 2"
  echo "snap design.bmp"
  echo "key ^F"
  echo "wait 50"
  echo "snap feed.bmp"
  echo "key ^G"
  echo "wait 300"
  echo "snap gain.bmp"
  echo "key ^W"
  echo "wait 50"
  echo "key ^U"
  echo "wait 300"
  echo "snap boresight.bmp"
  echo "state state.txt"
  echo "key esc"
} > "$script"
run replay --replay "$script"
run replay-full --replay "$script" --model full --feed gauss
echo "compare-outputs: $n commands into $out"
