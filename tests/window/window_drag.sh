# A person at the window drags the paraboloid handle with the mouse. A save before the
# drag writes ANTENA0.BMP; a save right after it writes nothing but uses up number 1; after
# the dialog has been accepted again, ANTENA2.BMP shows the dragged antenna.
source "$(dirname "$0")/lib/session.bash"

start_vortan
accept_dialog
wait_for_colour start $ANTENNA "$MAGENTA" 200
keys ctrl+w
wait_for_file ANTENA0.BMP 153718

# The handle of the start-up design is at screen pixel (86, 257); drag it up and right.
mouse_to 86 257
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  sleep 0.1
  mouse_to $((86 + step)) $((257 - 2 * step))
done
sleep 0.1
xdotool mouseup 1
mouse_to 40 40
wait_for_change dragged start $PANEL
[ "$(count_colour dragged.png $ANTENNA "$MAGENTA")" -gt 200 ] || fail "no reflectors after the drag"

keys ctrl+w
keys space
accept_dialog
keys ctrl+w
wait_for_file ANTENA2.BMP 153718
[ ! -e ANTENA1.BMP ] || fail "the save right after the drag wrote ANTENA1.BMP"
expect_bitmap_layout ANTENA2.BMP
[ "$(region_pixels ANTENA2.BMP $ANTENNA)" != "$(region_pixels ANTENA0.BMP $ANTENNA)" ] \
  || fail "ANTENA2.BMP shows the antenna of before the drag"
[ "$(region_pixels ANTENA2.BMP $PANEL)" != "$(region_pixels ANTENA0.BMP $PANEL)" ] \
  || fail "ANTENA2.BMP shows the panel of before the drag"

quit_with_escape
echo "window drag: ok"
