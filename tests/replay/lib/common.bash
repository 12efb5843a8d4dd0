# Helpers for whole-program replay tests. Each test script gets the vortan executable
# as $1 and runs in a scratch directory of its own.
set -euo pipefail
VORTAN="$1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"

fail() { echo "FAIL: $*" >&2; exit 1; }

# run_replay SCRIPT_TEXT EXPECTED_STATUS [OPTION...]: runs the program on the script, with
# the options after it; stdout and
# stderr land in out.txt and err.txt.
run_replay() {
  printf '%s\n' "$1" > script.replay
  set +e
  "$VORTAN" --replay script.replay "${@:3}" > out.txt 2> err.txt
  local status=$?
  set -e
  if [ "$status" -ne "$2" ]; then
    cat err.txt >&2
    fail "exit status $status, expected $2"
  fi
}

# state_value FILE NAME: the value of NAME in a state dump.
state_value() {
  local v
  v=$(awk -v n="$2" '$1 == n && $2 == "=" { print $3 }' "$1")
  [ -n "$v" ] || fail "no $2 in $1"
  echo "$v"
}

# expect_near FILE NAME VALUE TOLERANCE
expect_near() {
  local v
  v=$(state_value "$1" "$2")
  awk -v v="$v" -v w="$3" -v t="$4" 'BEGIN { d = v - w; if (d < 0) d = -d; exit !(d <= t) }' \
    || fail "$2 = $v, expected $3 within $4"
}

# expect_eq FILE NAME VALUE
expect_eq() {
  local v
  v=$(state_value "$1" "$2")
  [ "$v" = "$3" ] || fail "$2 = $v, expected $3"
}

# bells: the number of bell characters the program wrote on standard output.
bells() { tr -cd '\a' < out.txt | wc -c; }

# Nine Returns accept the start-up dialog as it stands.
ACCEPT_DIALOG=$(printf 'key enter\n%.0s' 1 2 3 4 5 6 7 8 9)
