# A person at the window computes the gain cut with Ctrl-G and saves with Ctrl-W: the
# bitmap and the table appear with number 0, the bitmap shows a white background with the
# picture in print colours, and the table is the one of the batch command.
source "$(dirname "$0")/lib/session.bash"

start_vortan
accept_dialog
wait_for_colour start $ANTENNA "$MAGENTA" 200
keys ctrl+g
# Keys typed while the cut runs are dropped: wait for its figure lines first.
wait_for_colour cut $FIGURES "$WHITE" 200
keys ctrl+w
wait_for_file ANTENA0.BMP 153718
"$VORTAN" --pattern --table reference.dat > /dev/null
wait_for_file ANTENA0.DAT "$(stat -c %s reference.dat)"
cmp -s reference.dat ANTENA0.DAT || fail "ANTENA0.DAT differs from --pattern --table"
expect_bitmap_layout ANTENA0.BMP

# In print colours the screen's black is white and its white text black.
convert ANTENA0.BMP saved.png
total=$((640 * 480))
white=$(count_colour saved.png 0 0 640 480 "$WHITE")
[ "$white" -gt $((total * 8 / 10)) ] || fail "only $white of $total pixels are white"
[ "$(count_colour saved.png $PANEL '#000000')" -gt 1000 ] || fail "no black panel text"
# The print colours of the antenna window: magenta 80 00 80 for the reflectors.
[ "$(count_colour saved.png $ANTENNA '#800080')" -gt 200 ] || fail "no reflectors in the bitmap"
# The saved picture is the screen as shown, colour for colour.
[ "$(count_colour saved.png $FIGURES '#000000')" -eq "$(count_colour cut.png $FIGURES "$WHITE")" ] \
  || fail "the saved figure lines differ from the screen's"

quit_with_escape
echo "window gain save: ok"
