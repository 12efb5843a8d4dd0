# Drags that the check refuses: the bell, the message at the top-left corner while it
# waits for a key, the design back at the handle's whole-pixel position at the grab,
# MOVED 1 and SAVEDATA 0, and a full redraw.
source "$(dirname "$0")/lib/drag.bash"
source "$(dirname "$0")/lib/common.bash"

# The paraboloid's lower point dragged next to F1: the upper edge ray turns beyond 170
# degrees. Ctrl-G first, so that SAVEDATA is 1 when the drag begins.
run_replay "$ACCEPT_DIALOG
key ^G
wait 300 # the cut polls the keyboard as it goes
state before.txt
mouse 86 257
down
mouse 120 265
mouse 205 279
wait 2
snap refused.bmp
key space
up
wait 3
state after.txt
key esc" 0
expect_eq before.txt SAVEDATA 1
expect_eq after.txt MOVED 1
expect_eq after.txt SAVEDATA 0
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refusal, got $(bells)"
[ "$(colour_pixels refused.bmp 15 0 0 300 10)" -gt 0 ] || fail "no message at the top-left corner"
# Update1 for the grab pixel (86, 257) with the whole-pixel origin of F1; L is not
# touched by a paraboloid drag.
expect_geometry after.txt '
  load("before.txt")
  x0 = int(S["screen.X0"]); y0 = int(10 + S["screen.Y0"])
  update1((86 - x0) / S["screen.X_scale"], (y0 - 257) / S["screen.Y_scale"])
  '"$DRAG_SAVE"'; load("after.txt"); '"$DRAG_COMPARE"
expect_handles_drawn after.txt

# The Cassegrain feed dragged far down and left; the feed equations are run again for
# the feed at its grab pixel (190, 308).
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
expect_geometry after.txt '
  load("before.txt")
  x0 = int(S["screen.X0"]); y0 = int(10 + S["screen.Y0"])
  feed_moved((x0 - 190) / S["screen.X_scale"], (308 - y0) / S["screen.Y_scale"])
  '"$DRAG_SAVE"'; load("after.txt"); '"$DRAG_COMPARE"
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
expect_geometry after.txt '
  load("before.txt")
  x0 = int(S["screen.X0"]); y0 = int(10 + S["screen.Y0"])
  update1((86 - x0) / S["screen.X_scale"], (y0 - 257) / S["screen.Y_scale"])
  '"$DRAG_SAVE"'; load("after.txt"); '"$DRAG_COMPARE"
echo "drag refused: ok"
