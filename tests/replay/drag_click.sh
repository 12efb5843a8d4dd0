# A click on a handle without moving: the grab draws the rubber bands, the release
# redraws and commits nothing: the design, MOVED and SAVEDATA are exactly as before (a
# refit for the handle's whole pixel once moved a Cassegrain subreflector by 12 % and left
# the saved gain cut beside another design). A left press while another button is held
# grabs nothing.
source "$(dirname "$0")/lib/drag.bash"
source "$(dirname "$0")/lib/common.bash"

# Rubber bands are the only cyan (colour 3) in the antenna window (0, 10)-(319, 349).
bands_in() { colour_pixels "$1" 3 0 10 320 340; }

# A click on the Gregorian paraboloid's handle and on the Cassegrain feed's. (The
# Gregorian feed lies 5 pixels below the axis, one less than the drag keeps it: its grab
# pulls the cursor down one pixel at once, a movement.)
for handle in "paraboloid 86 257 ACCEPT_DIALOG" "feed 190 308 CASSEGRAIN_DIALOG"; do
  set -- $handle
  run_replay "${!4}
key ^G
wait 300 # the cut polls the keyboard as it goes
state before.txt
snap before.bmp
mouse $2 $3
down
wait 2
snap grabbed.bmp
up
wait 3
snap after.bmp
state after.txt
key esc" 0
  [ "$(bands_in before.bmp)" -eq 0 ] || fail "$1: cyan in the window before the grab"
  [ "$(bands_in grabbed.bmp)" -gt 0 ] || fail "$1: the grab drew no rubber bands"
  [ "$(bands_in after.bmp)" -eq 0 ] || fail "$1: the release left the rubber bands (no redraw)"
  expect_eq before.txt SAVEDATA 1
  expect_same before.txt after.txt $DRAG_DESIGN MOVED SAVEDATA
  expect_handles_drawn after.txt
done

# The left button pressed on the paraboloid's handle while the right or the middle one
# is held: no grab, no bands, no redraw; the state is the one from before.
for other in right middle; do
  run_replay "$ACCEPT_DIALOG
state before.txt
mouse 86 257
down $other
down
wait 2
snap pressed.bmp
up
up $other
wait 3
state after.txt
key esc" 0
  [ "$(bands_in pressed.bmp)" -eq 0 ] || fail "left with $other held grabbed the handle"
  cmp -s before.txt after.txt || fail "left with $other held changed the state: $(diff before.txt after.txt)"
done
echo "drag click: ok"
