#!/usr/bin/env bash
# The source checks on a small fixture project: each kind of violation is found and named
# by file and line, the allowed includes and lengths pass, the exceptions excuse exactly
# what they list, and a stale or reasonless exception fails.
# Usage: source_checks_test.sh <scratch build directory>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
fixture=$here/fixture
build=${1:?scratch build directory}
mkdir -p "$build"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run <name> <expected status> <command...>: output in $build/<name>.out and .err
run() {
  local name=$1 want=$2
  shift 2
  "$@" >"$build/$name.out" 2>"$build/$name.err"
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$name: status $got, want $want"; cat "$build/$name.err" >&2; }
}
# problems <name>: the file:line (or file) each reported problem starts with, sorted
problems() { sed -n 's/^check-[a-z-]*: \([^: ]*\(:[0-9]*\)\?\):.*/\1/p' "$build/$1.err" | sort; }
expect_problems() {
  local name=$1 want
  want=$(printf '%s\n' "${@:2}" | sort)
  [ "$(problems "$name")" = "$want" ] || fail "$name: problems are
$(problems "$name")
want
$want"
}
has() { grep -qF -- "$2" "$build/$1.out" "$build/$1.err" || fail "$1: no line with: $2"; }

includes() { "$scripts/check-includes.py" --source-dir "$fixture" --build-dir "$build/project" "$@"; }

# Without exceptions: no link, a PRIVATE link one step away, an INTERFACE-only link, and a
# header in a folder of two libraries.
run inc-plain 1 includes
expect_problems inc-plain src/app/main.cpp:1 src/lo/lo.cpp:2 src/side/side.cpp:1 \
  src/mid/mid.h:3 src/mid/shared.h
has inc-plain 'src/app/main.cpp:1: app includes "mid/mid.h" of mid, which it does not link'
has inc-plain 'src/lo/lo.cpp:2: lo includes "top/top.h" of top, which it does not link'
has inc-plain 'shared by mid, mid_extra (add an owner line)'
# The graph: direct links, and lo reached through mid's PUBLIC link (its own include
# directory for lo/only.h), counted per include line.
has inc-plain '  top -> lo: 2  via mid'
has inc-plain '  top -> mid: 1'
has inc-plain '  app -> mid: 1  NOT LINKED'
has inc-plain '  mid -> lo: 1'

cat >"$build/exceptions.txt" <<'LIST'
# every violation of the fixture, with its reason
owner src/mid/shared.h mid the shared header belongs to mid
include src/app/main.cpp src/mid/mid.h reaches past top
include src/lo/lo.cpp src/top/top.h an arrow upwards
include src/side/side.cpp src/lo/lo.h an INTERFACE link only
LIST
run inc-excepted 0 includes --exceptions "$build/exceptions.txt"
has inc-excepted 'src/lo/lo.cpp:2: lo -> top ("top/top.h")'

cp "$build/exceptions.txt" "$build/stale.txt"
echo 'include src/top/top.cpp src/mid/mid.h linked directly, nothing to excuse' >>"$build/stale.txt"
echo 'include src/app/main.cpp src/top/top.h' >>"$build/stale.txt"
run inc-stale 1 includes --exceptions "$build/stale.txt"
expect_problems inc-stale "$build/stale.txt:6" "$build/stale.txt:7"
has inc-stale 'exception no longer needed (src/top/top.cpp includes src/mid/mid.h)'

# Function length, on the compile commands that the configure above wrote.
lengths() {
  "$scripts/check-function-length.py" --source-dir "$fixture" --build-dir "$build/project" -j 2 "$@"
}
run len-plain 1 lengths
expect_problems len-plain src/lo/long.cpp:65 src/lo/long.cpp:193 src/lo/long.cpp:268
has len-plain 'src/lo/long.cpp:65: over_limit has 61 lines (limit 60)'
has len-plain '    60  src/lo/long.cpp:3 at_limit'
has len-plain '    61  src/lo/long.cpp:130 marked  [// Long:]'
has len-plain '    70  src/lo/long.cpp:193 listed'

printf '%s\n' 'src/lo/long.cpp listed one table of cases' 'src/lo/long.cpp over_limit to be split' \
  >"$build/long.txt"
run len-listed 1 lengths --exceptions "$build/long.txt"
expect_problems len-listed src/lo/long.cpp:268
has len-listed '    70  src/lo/long.cpp:193 listed  [listed]'

echo 'src/lo/long.cpp marker_too_far its marker is not at its head' >>"$build/long.txt"
echo 'src/lo/long.cpp at_limit not over the limit' >>"$build/long.txt"
echo 'src/lo/long.cpp lo' >>"$build/long.txt"
run len-stale 1 lengths --exceptions "$build/long.txt"
expect_problems len-stale "$build/long.txt:4" "$build/long.txt:5"
has len-stale 'at_limit in src/lo/long.cpp is no longer over 60 lines'

[ "$failures" -eq 0 ] && echo "source checks: all cases pass"
exit $((failures > 0))
