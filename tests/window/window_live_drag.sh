# A person drags the paraboloid handle in live mode after Ctrl-G: while the button is
# still down, the pattern window shows another cut than the grab's, with the grab's cut
# in dark grey under it; after the release the grey is gone. Both gain models.
source "$(dirname "$0")/lib/session.bash"

PATTERN="350 10 290 340" # the pattern window
DIM="#555555"            # palette index 8

for model in paraboloid full; do
  start_vortan --live --model $model
  accept_dialog
  wait_for_colour start $ANTENNA "$MAGENTA" 200
  keys ctrl+g
  wait_for_colour grab $FIGURES "$WHITE" 200

  mouse_to 86 257
  xdotool mousedown 1
  for step in 1 2 3 4 5 6; do
    sleep 0.1
    mouse_to $((86 - 2 * step)) $((257 - 2 * step))
  done
  wait_for_change during grab $PATTERN
  [ "$(count_colour during.png $PATTERN "$DIM")" -gt 0 ] || fail "$model: no grab cut during the drag"
  [ "$(count_colour during.png $FIGURES "$WHITE")" -gt 200 ] || fail "$model: no figure lines during the drag"
  xdotool mouseup 1
  mouse_to 40 40
  sleep 0.5
  for _ in $(seq 20); do
    shot released
    [ "$(count_colour released.png $PATTERN "$DIM")" -eq 0 ] && break
    sleep 0.5
  done
  [ "$(count_colour released.png $PATTERN "$DIM")" -eq 0 ] || fail "$model: the grab cut stayed after the release"
  [ "$(region_pixels released.png $PATTERN)" != "$(region_pixels grab.png $PATTERN)" ] \
    || fail "$model: the released picture is the grab's"

  quit_with_escape
done
echo "window live drag: ok"
