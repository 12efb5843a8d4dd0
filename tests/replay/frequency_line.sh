# With --freq the window names the frequency and D in metres in one line in the free band
# between the drawing's frame and the parameter panel; everything else stays as it was.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"
printf '%s\n' "$ACCEPT_DIALOG" "snap plain.bmp" "key esc" > plain.replay
sed 's/plain.bmp/freq.bmp/' plain.replay > freq.replay
"$VORTAN" --replay plain.replay > /dev/null 2>&1 || fail "the replay without --freq failed"
"$VORTAN" --replay freq.replay --freq 11.7GHz > /dev/null 2>&1 || fail "the replay with --freq failed"
# The band: x from the panel's left edge (360) to the screen's right edge, y from below
# the drawing's frame (350) to above the top row of the panel's glyphs (364).
band() { convert "$1" -crop 280x14+360+350 -format '%[fx:maxima.intensity]' info:; }
[ "$(band plain.bmp)" = "0" ] || fail "the band is not blank without --freq"
[ "$(band freq.bmp)" != "0" ] || fail "no frequency line with --freq"
blank() { convert "$1" -fill black -draw 'rectangle 360,350 639,363' rgb:- | md5sum; }
[ "$(blank plain.bmp)" = "$(blank freq.bmp)" ] || fail "--freq changed the screen outside its line"
# The panel (its glyphs from y 364 on) is untouched: the line ends above it.
[ "$(region_pixels plain.bmp 360 364 280 116)" = "$(region_pixels freq.bmp 360 364 280 116)" ] \
  || fail "the frequency line reaches into the panel"
