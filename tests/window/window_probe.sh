# The real window under Xvfb: key codes and mouse answers from X events, the scale that
# fits the screen, the picture and the cursor on screen. $1 (the program) is not needed:
# the probe built beside this test's working directory opens the window.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  for tool in xvfb-run xdotool import convert; do
    if ! command -v "$tool" > /dev/null; then
      echo "window_probe: skipped, $tool is not installed"
      exit 77 # ctest's skipped
    fi
  done
  PROBE="$PWD/window_probe"
  [ -x "$PROBE" ] || { echo "FAIL: no probe at $PROBE" >&2; exit 1; }
  export ASAN_OPTIONS=detect_leaks=0
  exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" --inside "$PROBE"
fi

PROBE="$2"
WORK=$(mktemp -d)
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2> /dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- probe output:" >&2
  cat "$WORK/out.txt" >&2 || true
  exit 1
}

"$PROBE" > "$WORK/out.txt" 2> "$WORK/err.txt" &
probe_pid=$!

WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^vortan$' | head -n 1) \
  || fail "no window appeared"
xdotool windowfocus --sync "$WID"
for _ in $(seq 50); do grep -q '^ready$' "$WORK/out.txt" && break; sleep 0.1; done

# Scale 2 is the largest that fits 1600 x 1200.
xdotool getwindowgeometry "$WID" | grep -q 'Geometry: 1280x960' \
  || fail "window is not 1280x960: $(xdotool getwindowgeometry "$WID")"

step() { xdotool "$@"; sleep 0.3; }
step key ctrl+a
step key F1
step key shift+Tab
step key alt+x
step key KP_Home
step key b
# Window pixels are framebuffer pixels times 2.
step mousemove --sync --window "$WID" 300 200
step mousedown 1
step mousemove --sync --window "$WID" 400 300
step mouseup 1

# The picture and the cursor, as shown on the screen.
eval "$(xdotool getwindowgeometry --shell "$WID")"  # X, Y
import -window root "$WORK/shot.png"
pixel() {  # framebuffer pixel -> "r,g,b" of the screen under its window pixels
  convert "$WORK/shot.png" -format "%[fx:int(255*p{$((X + 2 * $1 + 1)),$((Y + 2 * $2 + 1))}.r)],%[fx:int(255*p{$((X + 2 * $1 + 1)),$((Y + 2 * $2 + 1))}.g)],%[fx:int(255*p{$((X + 2 * $1 + 1)),$((Y + 2 * $2 + 1))}.b)]" info:
}
[ "$(pixel 60 60)" = "255,85,85" ] || fail "colour 12 expected at (60, 60), got $(pixel 60 60)"
[ "$(pixel 300 300)" = "0,0,0" ] || fail "black expected at (300, 300), got $(pixel 300 300)"
[ "$(pixel 201 153)" = "255,255,255" ] || fail "cursor's white expected at (201, 153), got $(pixel 201 153)"
[ "$(pixel 200 153)" = "0,0,0" ] || fail "cursor's outline expected at (200, 153)"

xdotool key Escape || true  # the probe may be gone before the key-up
for _ in $(seq 50); do kill -0 "$probe_pid" 2> /dev/null || break; sleep 0.1; done
wait "$probe_pid" || fail "probe exited with status $?"
probe_pid=""

keys=$(awk '$1 == "key" { printf "%s ", $2 }' "$WORK/out.txt")
[ "$keys" = "1 0 59 0 15 0 45 0 71 98 27 " ] || fail "key codes: $keys"
grep -q '^mouse 150 100 0$' "$WORK/out.txt" || fail "no move to (150, 100)"
grep -q '^mouse 150 100 1$' "$WORK/out.txt" || fail "no press at (150, 100)"
grep -q '^mouse 200 150 1$' "$WORK/out.txt" || fail "no drag to (200, 150)"
grep -q '^release 1 200 150$' "$WORK/out.txt" || fail "no release at (200, 150)"
grep -q '^framebuffer under cursor 0$' "$WORK/out.txt" || fail "cursor drawn into the framebuffer"
echo "window probe: ok"
