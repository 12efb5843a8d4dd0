# Keys read while a full gain cut runs: Esc stops it (no figure lines, no table saved
# afterwards), any other key is discarded. Ctrl-F and Ctrl-G leave the parameter panel
# written afresh in white, as the start-up drew it.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/gain_cut.bash"

PANEL="360 366 280 114" # the parameter panel, to the screen's corner
DIALOG="0 366 355 114"  # the dialog rows

run_replay "$ACCEPT_DIALOG
wait 2
snap start.bmp
key ^G
$STOP_CUT
key ^G
key ^W
wait 40
state discarded.txt
snap cut.bmp
key ^F
wait 2
snap feed.bmp
key esc" 0

expect_stopped_cut
expect_bitmap_layout ANTENA0.BMP
[ ! -e ANTENA0.DAT ] || fail "a stopped cut was saved as a table"

# The Ctrl-W typed during the second cut was read by its poll and dropped.
expect_eq discarded.txt SAVEDATA 1
expect_eq discarded.txt File_Count 1
[ ! -e ANTENA1.BMP ] || fail "a key typed during the cut was run as a command"
[ "$(count_colour cut.bmp $FIGURES '#FFFFFF')" -gt 200 ] || fail "no figure lines after the cut"

white=$(count_colour start.bmp $PANEL '#FFFFFF')
[ "$white" -gt 1000 ] || fail "no panel after start-up"
for shot in stopped cut feed; do
  [ "$(region_pixels $shot.bmp $PANEL)" = "$(region_pixels start.bmp $PANEL)" ] \
    || fail "the panel after $shot is not the start-up panel"
  [ "$(region_pixels $shot.bmp $DIALOG)" = "$(region_pixels start.bmp $DIALOG)" ] \
    || fail "the dialog rows changed after $shot"
done
echo "keys gain cut: ok"
