# The session's chosen feed (--feed) in the interactive program: Ctrl-F draws and names
# it (both planes where they differ, no horn sizing, what kind of feed it is and whether
# it takes Tf, which the dialog's taper row says too), the default feed's screen stays as
# it was, a default Gaussian whose taper is too low for the edge angle is refused as a
# typed design is, Ctrl-G radiates the chosen feed as the batch command does, and a feed
# written to a file is read back and used.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"

WINDOW="350 10 290 340" # the pattern window
TITLE="350 10 290 25"   # its frame and title
AXES="350 300 290 50"   # below the plot frame: the angle axis, numbers and label
PLOT="412 92 206 206"   # inside the plot frame
TAPER_ROW="0 441 350 11" # the dialog's taper row, left of the parameter panel
GREEN='#00AA00'         # the E-plane (or only) curve
CYAN='#00AAAA'          # the H-plane curve where the planes differ

# run_feed_replay SCRIPT VORTAN_OPTION...: the replay with the options; exit status 0.
run_feed_replay() {
  printf '%s\n' "$1" > script.replay
  shift
  local status=0
  "$VORTAN" "$@" --replay script.replay > out.txt 2> err.txt || status=$?
  [ "$status" -eq 0 ] || { cat err.txt >&2; fail "--replay $*: status $status"; }
}

# The dialog accepted, then the feed display on Ctrl-F.
FEED_KEYS="$ACCEPT_DIALOG
wait 2
snap dialog.bmp
key ^F
wait 2
snap feed.bmp"

# The default feed: Ctrl-F draws exactly the screen the dialog left, with the horn size.
run_feed_replay "$FEED_KEYS
key esc"
cmp -s dialog.bmp feed.bmp || fail "Ctrl-F changed the default feed's screen"
expect_text feed.bmp 450 55 "Length (Lh)= 19.5"
expect_text feed.bmp 450 65 "Diameter (Dh)= 5.6"
[ "$(count_colour feed.bmp $PLOT $CYAN)" -eq 0 ] || fail "a second plane for the default feed"
mv feed.bmp default.bmp
mv dialog.bmp default_dialog.bmp

# The default Gaussian (Tf 10 dB at ThetaE 14), drawn by the dialog and by Ctrl-F alike;
# then its cut, saved.
run_feed_replay "$FEED_KEYS
key ^G
wait 300
state cut.txt
key ^W
wait 2
key esc" --feed gauss
cmp -s dialog.bmp feed.bmp || fail "the dialog did not draw the chosen feed"
expect_text feed.bmp 364 65 "Feed: gauss 10 dB at 14.00 deg"
expect_text feed.bmp 364 75 "Gaussian beam, Tf at ThetaE"
# shellcheck disable=SC2086
[ "$(region_pixels dialog.bmp $TAPER_ROW)" != "$(region_pixels default_dialog.bmp $TAPER_ROW)" ] \
  || fail "the taper row names the raised cosine for a Gaussian feed"
mv dialog.bmp gauss_dialog.bmp
[ "$(count_colour feed.bmp $PLOT $GREEN)" -gt 300 ] || fail "no Gaussian curve"
[ "$(count_colour feed.bmp $PLOT $CYAN)" -eq 0 ] || fail "a second plane for equal planes"
for region in "$TITLE" "$AXES"; do
  # shellcheck disable=SC2086
  [ "$(region_pixels feed.bmp $region)" = "$(region_pixels default.bmp $region)" ] \
    || fail "the feed window's frame ($region) differs from the default feed's"
done
[ "$(region_pixels feed.bmp $PLOT)" != "$(region_pixels default.bmp $PLOT)" ] \
  || fail "the Gaussian's curve is the default feed's"
# The cut is the batch command's: the same spillover and the same saved table, and not
# the default feed's.
"$VORTAN" --pattern --feed gauss --state --table batch.dat > batch.txt
expect_eq cut.txt spillover "$(state_value batch.txt spillover)"
cmp -s ANTENA0.DAT batch.dat || fail "the saved table differs from --pattern --feed gauss --table"
"$VORTAN" --pattern --state > default.txt
[ "$(state_value cut.txt spillover)" != "$(state_value default.txt spillover)" ] \
  || fail "Ctrl-G radiated the default feed"
mv feed.bmp gauss.bmp
rm -f ANTENA0.*

# The same beam given by taper and angle is the same feed, named alike, but it does not
# take Tf, as its feed line and the taper row say.
run_feed_replay "$FEED_KEYS
key esc" --feed gauss:10@14
# shellcheck disable=SC2086
[ "$(region_pixels feed.bmp $PLOT)" = "$(region_pixels gauss.bmp $PLOT)" ] \
  || fail "gauss:10@14 is drawn unlike the default Gaussian at Tf 10, ThetaE 14"
expect_text feed.bmp 364 65 "Feed: gauss 10 dB at 14.00 deg"
expect_text feed.bmp 364 75 "Gaussian beam, Tf not used"
for other in default_dialog.bmp gauss_dialog.bmp; do
  # shellcheck disable=SC2086
  [ "$(region_pixels dialog.bmp $TAPER_ROW)" != "$(region_pixels $other $TAPER_ROW)" ] \
    || fail "the taper row of gauss:10@14 is that of $other"
done

# Unequal planes: both drawn, E green and H cyan, with both beamwidths. Those of cos^30
# and cos^45: twice acos(0.707^(1/q)), 17.4 and 14.2 degrees.
run_feed_replay "$FEED_KEYS
key esc" --feed cos:E=30,H=45
expect_text feed.bmp 364 65 "Feed: cos E=30.00 H=45.00"
expect_text feed.bmp 364 75 "Raised cosine, Tf not used"
expect_text feed.bmp 450 45 "HPBW= 17.4/14.2 deg"
expect_text feed.bmp 450 55 "E green, H cyan"
[ "$(count_colour feed.bmp $PLOT $GREEN)" -gt 300 ] || fail "no E-plane curve"
[ "$(count_colour feed.bmp $PLOT $CYAN)" -gt 300 ] || fail "no H-plane curve"

# The default Gaussian typed with Tf 0.1 dB at 14 degrees, below its 0.13 dB bound: the
# bell, the message at the top-left corner until a key, and the dialog again; typed with
# 10 dB it is accepted and drawn.
clear() { printf 'key bksp\n%.0s' $(seq "$1"); }
# typed_taper OLD NEW: Tf typed over the OLD text of its field.
typed_taper() {
  printf 'key enter\n%.0s' 1 2 3 4 5 6
  clear ${#1}
  printf 'type %s\n' "$2"
  printf 'key enter\n%.0s' 1 2 3
}
run_feed_replay "$(typed_taper 10.00 0.1)
wait 2
snap refused.bmp
state refused.txt
key space
$(typed_taper 0.10 10)
wait 2
key ^F
wait 2
snap feed.bmp
key esc" --feed gauss
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refusal, got $(bells)"
[ "$(count_colour refused.bmp 0 0 300 10 '#FFFFFF')" -gt 100 ] || fail "no message at the top-left corner"
[ "$(region_pixels refused.bmp $WINDOW)" != "$(region_pixels gauss.bmp $WINDOW)" ] \
  || fail "the refused design's feed was drawn"
# shellcheck disable=SC2086
[ "$(region_pixels feed.bmp $WINDOW)" = "$(region_pixels gauss.bmp $WINDOW)" ] \
  || fail "after the refusal the feed is not drawn as the default Gaussian's"

# A feed written to a file and read back: named by its file, its cut the batch command's.
"$VORTAN" --feed gauss:10@14 --write-feed beam.cut
run_feed_replay "$FEED_KEYS
key ^U
wait 300
state boresight.txt
key esc" --feed beam.cut
expect_text feed.bmp 364 65 "Feed: beam.cut"
expect_text feed.bmp 364 75 "Polar-cut table, Tf not used"
# A file's two planes are both drawn, H over E; in one colour they are the beam's curve.
read -r px py pw ph <<< "$PLOT"
[ "$(convert feed.bmp -fill "$GREEN" -opaque "$CYAN" -crop "${pw}x${ph}+${px}+${py}" +repage rgb:- \
  | md5sum | cut -d' ' -f1)" = "$(region_pixels gauss.bmp $PLOT)" ] \
  || fail "the file's feed is not drawn as the beam it was written from"
[ "$(count_colour feed.bmp $PLOT $CYAN)" -gt 300 ] || fail "no H-plane curve for the file's feed"
"$VORTAN" --boresight --feed beam.cut --state > batch.txt
expect_eq boresight.txt spillover "$(state_value batch.txt spillover)"
expect_near boresight.txt spillover "$(state_value cut.txt spillover)" 1e-4
echo "keys feed choice: ok"
