# A person at the window: accepts the start-up dialog with Return, shows the feed pattern
# with Ctrl-F, opens the dialog again with a letter, types a diameter of 120 and accepts.
# The antenna and the panel are drawn for the new design; Esc ends with status 0.
source "$(dirname "$0")/lib/session.bash"

start_vortan
accept_dialog
wait_for_colour start $ANTENNA "$MAGENTA" 200
[ "$(count_colour start.png $PANEL "$WHITE")" -gt 1000 ] || fail "no parameter panel after start-up"

keys ctrl+f
keys d
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 1 2 0
accept_dialog
# The panel's first line, the offset, changes with the diameter.
wait_for_change resized start $PANEL
[ "$(region_pixels resized.png $DIALOG)" != "$(region_pixels start.png $DIALOG)" ] \
  || fail "the dialog rows do not show the new diameter"
[ "$(count_colour resized.png $ANTENNA "$MAGENTA")" -gt 200 ] || fail "no reflectors drawn"
[ "$(count_colour resized.png $PANEL "$WHITE")" -gt 1000 ] || fail "no white panel text"
[ "$(count_colour resized.png 356 12 280 60 "$WHITE")" -gt 300 ] || fail "no feed pattern figures"

quit_with_escape
echo "window dialog: ok"
