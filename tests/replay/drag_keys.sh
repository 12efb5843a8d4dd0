# A key command during a drag (Ctrl-A, the pattern displays Ctrl-F, Ctrl-G and Ctrl-U, or
# any key that opens the dialog) ends the drag first, committed where the handle stands;
# moving on with the button still held and releasing it then changes nothing.
source "$(dirname "$0")/lib/drag.bash"
source "$(dirname "$0")/lib/common.bash"

design="d focus_len Do angle_b angle_e beta c e alpha vs dc thetae L Xp Yp Xc Yc"

# Replay lines: the paraboloid's handle grabbed and moved, the button still held.
GRAB="$ACCEPT_DIALOG
mouse 86 257
down
wait 2
mouse 80 250
wait 2"
# Replay lines: on with the button held, released, the state after (after_release.txt).
MOVE_ON_AND_RELEASE="mouse 70 240
wait 2
up
wait 3
state after_release.txt
key esc"

run_replay "$GRAB
key ^A
wait 2
state after_key.txt
$MOVE_ON_AND_RELEASE" 0
expect_eq after_key.txt MOVED 1
expect_handles_drawn after_key.txt
expect_same after_key.txt after_release.txt $design

run_replay "$GRAB
key space
$(printf 'key bksp\n%.0s' 1 2 3 4 5 6)
type 120
$ACCEPT_DIALOG
state after_dialog.txt
$MOVE_ON_AND_RELEASE" 0
expect_near after_dialog.txt d 120 0.0001
expect_eq after_dialog.txt MOVED 0
expect_handles_drawn after_dialog.txt
expect_same after_dialog.txt after_release.txt $design MOVED
# The pattern displays put the cursor at the window's centre; the drag once went on from
# there, and the release committed a design nobody pointed at. The reference is the same
# drag released where the key was pressed.
run_replay "$GRAB
up
wait 3
state released_there.txt
key esc" 0
for key in ^F ^G ^U; do
  run_replay "$GRAB
key $key
wait 300 # the cuts poll the keyboard as they go
snap after_key.bmp
state after_key.txt
$MOVE_ON_AND_RELEASE" 0
  expect_same released_there.txt after_key.txt $DRAG_DESIGN
  expect_eq after_key.txt MOVED 1
  expect_handles_drawn after_key.txt
  expect_same after_key.txt after_release.txt $DRAG_DESIGN MOVED
  [ "$(colour_pixels after_key.bmp 3 0 10 320 340)" -eq 0 ] || fail "$key left the rubber bands"
done
echo "keys during a drag: ok"
