# Helpers for whole-program tests in the real window under Xvfb. A test script sources
# this with the vortan executable as $1; the script then runs again inside xvfb-run, in a
# scratch directory, with `vortan` started at scale SCALE and its window focused. Without
# the X tools it exits 77, which ctest reports as skipped.
#
# Coordinate words: a screen pixel is one of the program's 640 x 480; at scale k it
# covers the k x k window pixels from (k*x, k*y). VORTAN_TEST_SCALE picks another scale
# (the window must fit the 1600 x 1200 screen: 1 or 2).
set -euo pipefail

SCALE=${VORTAN_TEST_SCALE:-2}
if [ "${1:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool import convert; do
    if ! command -v "$tool" > /dev/null; then
      echo "$(basename "$0"): skipped, $tool is not installed"
      exit 77
    fi
  done
  export ASAN_OPTIONS=detect_leaks=0
  exec timeout 180 xvfb-run -a -s "-screen 0 1600x1200x24" bash "$(realpath "$0")" --inside \
    "$(realpath "$1")"
fi

VORTAN="$2"
source "$(dirname "$0")/../replay/lib/pictures.bash"
WORK=$(mktemp -d)
vortan_pid=""
cleanup() {
  [ -n "$vortan_pid" ] && kill "$vortan_pid" 2> /dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK"

fail() {
  echo "FAIL: $*" >&2
  echo "--- vortan's standard error:" >&2
  cat "$WORK/err.txt" >&2 2> /dev/null || true
  [ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2> /dev/null
  exit 1
}

# start_vortan [OPTION...]: starts the program with the options and waits for its
# window; sets WID and the window's origin X, Y.
start_vortan() {
  "$VORTAN" --scale "$SCALE" "$@" > out.txt 2> err.txt &
  vortan_pid=$!
  WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^vortan$' | head -n 1) \
    || fail "no window appeared"
  xdotool windowfocus --sync "$WID"
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  # Keys typed before the start-up dialog asks for them would still be queued, but a
  # prompt on screen shows the program is up and reading.
  wait_for_colour boot $DIALOG "$WHITE" 100
}

# keys KEYSYM...: one key at a time, as typed.
keys() { xdotool key --delay 30 "$@"; }

# The Return key nine times accepts the dialog as it stands.
accept_dialog() { keys Return Return Return Return Return Return Return Return Return; }

# shot NAME: the window's picture as the program's 640 x 480 screen, in NAME.png.
shot() {
  import -window root "full_$1.png"
  convert "full_$1.png" -crop "$((640 * SCALE))x$((480 * SCALE))+$X+$Y" +repage \
    -sample 640x480 "$1.png"
}

# wait_for_colour NAME X Y W H HEX MIN: takes shots until at least MIN pixels of the
# region have the colour; fails after 30 s.
wait_for_colour() {
  local name="$1"
  shift
  for _ in $(seq 60); do
    shot "$name"
    [ "$(count_colour "$name.png" "$1" "$2" "$3" "$4" "$5")" -ge "$6" ] && return 0
    sleep 0.5
  done
  fail "region $1 $2 $3 $4 never held $6 pixels of $5 (last $(count_colour "$name.png" "$1" "$2" "$3" "$4" "$5"))"
}

# wait_for_change NAME REFERENCE X Y W H: takes shots until the region differs from the
# one of REFERENCE.png, then one more once drawing has settled; fails after 30 s.
wait_for_change() {
  local name="$1" reference="$2"
  shift 2
  for _ in $(seq 60); do
    shot "$name"
    if [ "$(region_pixels "$name.png" "$@")" != "$(region_pixels "$reference.png" "$@")" ]; then
      sleep 0.5
      shot "$name"
      return 0
    fi
    sleep 0.5
  done
  fail "region $* of $name never changed from $reference"
}

# wait_for_file FILE SIZE: waits until FILE exists with SIZE bytes; fails after 20 s.
wait_for_file() {
  for _ in $(seq 100); do
    [ -f "$1" ] && [ "$(stat -c %s "$1")" -eq "$2" ] && return 0
    sleep 0.2
  done
  fail "$1 was not written with $2 bytes"
}

# mouse_to SX SY: the pointer over the middle of a screen pixel.
mouse_to() {
  xdotool mousemove --sync --window "$WID" $((SCALE * $1 + SCALE / 2)) $((SCALE * $2 + SCALE / 2))
}

# quit_with_escape: Esc, then the program's exit status must be 0 within 10 s.
quit_with_escape() {
  xdotool key Escape || true # the window may be gone before the key-up
  for _ in $(seq 100); do
    kill -0 "$vortan_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$vortan_pid" 2> /dev/null && fail "vortan still runs after Esc"
  local status=0
  wait "$vortan_pid" || status=$?
  vortan_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after Esc"
}

# Regions of the screen, X Y W H.
ANTENNA="2 12 316 336"    # inside the antenna window's border
PANEL="360 366 280 114"   # the parameter panel
FIGURES="356 34 280 30"   # the gain display's figure lines
DIALOG="0 366 355 114"    # the dialog rows
MAGENTA="#AA00AA"
WHITE="#FFFFFF"
