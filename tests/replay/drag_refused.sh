# Drags that the check refuses: the bell, the message at the top-left corner while it
# waits for a key, exactly the design of the grab again (its stored values, not a refit
# for the handle's pixel), MOVED 1 and SAVEDATA 0, and a full redraw.
source "$(dirname "$0")/lib/drag.bash"
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"

# The paraboloid's lower point dragged next to F1: the upper edge ray turns beyond 170
# degrees. Ctrl-G first, so that SAVEDATA is 1 when the drag begins.
run_replay "$ACCEPT_DIALOG
key ^G
wait 300 # the cut polls the keyboard as it goes
state before.txt
snap before.bmp
mouse 86 257
down
mouse 120 265
mouse 205 279
wait 2
snap refused.bmp
key space
up
wait 3
snap after.bmp
state after.txt
key esc" 0
expect_eq before.txt SAVEDATA 1
expect_eq after.txt MOVED 1
expect_eq after.txt SAVEDATA 0
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refusal, got $(bells)"
[ "$(colour_pixels refused.bmp 15 0 0 300 10)" -gt 0 ] || fail "no message at the top-left corner"
# The message's erase reaches into the caption at (400, 0), which is written again.
[ "$(region_pixels after.bmp 400 0 240 10)" = "$(region_pixels before.bmp 400 0 240 10)" ] \
  || fail "the message took the caption with it"
expect_same before.txt after.txt $DRAG_DESIGN
expect_handles_drawn after.txt

# The Cassegrain feed dragged far down and left from its grab pixel (190, 308).
run_replay "$CASSEGRAIN_DIALOG
state before.txt
mouse 190 308
down
mouse 150 330
mouse 100 345
wait 2
key space
up
wait 3
state after.txt
key esc" 0
expect_eq after.txt MOVED 1
expect_eq after.txt SAVEDATA 0
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refusal, got $(bells)"
expect_same before.txt after.txt $DRAG_DESIGN
expect_handles_drawn after.txt

# Regression: the cursor moved to a refused position and the button came up in the same
# pass. The design was committed unchecked (blocked aperture drawn, no bell); it is now
# refused like the movement.
run_replay "$ACCEPT_DIALOG
state before.txt
mouse 86 257
down
mouse 205 279
up
key space
wait 3
state after.txt
key esc" 0
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refusal, got $(bells)"
expect_eq after.txt MOVED 1
expect_same before.txt after.txt $DRAG_DESIGN

# typed_dialog D Vs dc L ThetaE CONFIG Tf ThetaP PhiCut: the start-up dialog with the
# values typed over the shown ones ("-" keeps a row; CONFIG is Gregorian or Cassegrain).
typed_dialog() {
  local row=0 v
  for v in "$@"; do
    row=$((row + 1))
    if [ "$row" -eq 6 ]; then
      [ "$v" = Cassegrain ] && echo "key space"
    elif [ "$v" != - ]; then
      printf 'key bksp\n%.0s' 1 2 3 4 5 6 7
      echo "type $v"
    fi
    echo "key enter"
  done
}

# Regressions: designs whose handle lies on F1's row (the feed) or on F1's pixel (the
# paraboloid). A refit for the grab pixel there is degenerate (a feed on the axis: e = 1,
# vs = 0; a paraboloid point at the focus: focus_len = 0, e = -1); restored unchecked, it
# made the following Ctrl-G end the program ("DIMENSIONS EXCEEDED", or an arithmetic
# fault). The key that takes the message away is Ctrl-W, as a user's next key may be.
# name | dialog | handle grabbed | refused position | where the handle lies
cases=(
  "feed on F1's row|- - - - 1 Gregorian 30 - -|282 182|250 230|Yc row"
  "paraboloid on F1's pixel|- - - - 0.5 Gregorian 30 - -|292 180|250 150|Xp Yp pixel"
  "Cassegrain feed on F1's row|40.08 1.81 2.5 18.79 13.07 Cassegrain 44.82 - -|271 177|250 230|Yc row"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name dialog grab to where <<< "$c"
  # shellcheck disable=SC2086
  run_replay "$(typed_dialog $dialog)
state before.txt
mouse $grab
down
mouse $to
wait 2
key ^W
up
wait 3
state after.txt
key ^G
wait 300
state cut.txt
key esc" 0
  [ ! -s err.txt ] || fail "$name: $(cat err.txt)"
  read -r handle_x handle_y <<< "$grab"
  awk -v file=before.txt -v hx="$handle_x" -v hy="$handle_y" -v where="$where" "$DRAG_AWK_LIB"'
    BEGIN {
      load(file); x0 = int(S["screen.X0"]); y0 = int(10 + S["screen.Y0"])
      if (where ~ /row/ && !(S["Yc"] == y0 && S["Xc"] == hx && S["Yc"] == hy)) exit 1
      if (where ~ /pixel/ && !(S["Xp"] == x0 && S["Yp"] == y0 && S["Xp"] == hx)) exit 1
    }' || fail "$name: the handle is not where the case needs it"
  expect_same before.txt after.txt $DRAG_DESIGN
  expect_eq after.txt MOVED 1
  expect_eq after.txt SAVEDATA 0
  expect_handles_drawn after.txt
  expect_eq cut.txt SAVEDATA 1
done
echo "drag refused: ok"
