# Ctrl-G with --model full: the cut of the full dual-reflector model drawn where the
# equivalent paraboloid's is, with the figures the batch command gives, and under them
# the model's name and its two spillovers (after Ctrl-U too); on a design large enough to
# take a while, the progress bar in the pattern window with what runs above it and "Esc
# stops" below it, and Esc stops the computation (no figure lines, no table saved
# afterwards, the bar taken away, "Full model stopped" in its place); a design too small
# for the model gives its reason in the pattern window and the session goes on.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/gain_cut.bash"

PLOT="380 70 240 230"   # inside the plot frame
BAR="420 174 151 13"    # the progress bar
LABEL="356 160 280 12"  # what runs, above the bar
ESC_LINE="356 188 280 12" # "Esc stops", below the bar
MIDDLE="356 120 280 120"  # the pattern window's middle, where a message goes
GREEN='#00AA00'         # the co-polar curve and the bar's fill
CAPTION_X=370           # the figure lines' left end

# run_replay_model SCRIPT [OPTION...]: the replay with --model full and the options.
run_replay_model() {
  printf '%s\n' "$1" > script.replay
  shift
  local status=0
  "$VORTAN" --model full "$@" --replay script.replay > out.txt 2> err.txt || status=$?
  [ "$status" -eq 0 ] || { cat err.txt >&2; fail "the replay ended with status $status"; }
}

# The start-up Gregorian: the cut and its figures, the same as the batch command's.
run_replay_model "$ACCEPT_DIALOG
wait 2
key ^G
wait 300
state cut.txt
snap cut.bmp
key ^W
wait 2
key ^U
wait 300
snap quick.bmp
key esc"
"$VORTAN" --pattern --model full --state > batch.txt
expect_eq cut.txt spillover "$(state_value batch.txt spillover)"
expect_eq cut.txt SAVEDATA 1
[ "$(count_colour cut.bmp $FIGURES '#FFFFFF')" -gt 200 ] || fail "no figure lines after the cut"
[ "$(count_colour cut.bmp $PLOT $GREEN)" -gt 300 ] || fail "no co-polar curve"
# The caption's spillovers are the batch line's "(subreflector S dB, main reflector M dB)".
read -r sub main <<< "$(sed -n 's/.*(subreflector \([0-9.]*\) dB, main reflector \([0-9.]*\) dB)$/\1 \2/p' batch.txt)"
[ -n "$main" ] || fail "no spillovers in the batch output"
for picture in cut.bmp quick.bmp; do
  expect_text $picture $CAPTION_X 65 "Full dual-reflector model"
  expect_text $picture $CAPTION_X 75 "Spl sub $sub dB, main $main dB"
done
[ -e ANTENA0.DAT ] || fail "the full model's cut was not saved as a table"
# The saved table is the batch command's.
"$VORTAN" --pattern --model full --table batch.dat > /dev/null
cmp -s ANTENA0.DAT batch.dat || fail "the saved table differs from --pattern --model full --table"

# The start-up design scaled to D = 200 with the exact near-field step: sixteen times the
# work.
clear() { printf 'key bksp\n%.0s' $(seq "$1"); }
rm -f ANTENA0.*
run_replay_model "$(clear 6)
type 200
key enter
$(clear 5)
type 30
key enter
$(clear 5)
type 28
key enter
$(clear 5)
type 134
$(printf 'key enter\n%.0s' 1 2 3 4 5 6)
wait 2
key ^G
wait 12
snap running.bmp
$STOP_CUT
key esc" --sampling exact
[ "$(count_colour running.bmp $BAR $GREEN)" -gt 50 ] || fail "no progress bar during the computation"
[ "$(count_colour running.bmp $LABEL '#FFFFFF')" -gt 50 ] || fail "the bar does not say what runs"
[ "$(count_colour running.bmp $ESC_LINE '#FFFFFF')" -gt 20 ] || fail "the bar does not say Esc stops"
[ "$(count_colour running.bmp $FIGURES '#FFFFFF')" -eq 0 ] || fail "figure lines before the cut ended"
expect_stopped_cut
[ "$(count_colour stopped.bmp $BAR $GREEN)" -eq 0 ] || fail "the progress bar stayed after Esc"
[ "$(count_colour stopped.bmp $BAR '#FFFFFF')" -gt 50 ] || fail "the pattern window does not say stopped"
[ "$(count_colour stopped.bmp $ESC_LINE '#FFFFFF')" -eq 0 ] || fail "Esc stops stayed after Esc"
[ -e ANTENA0.BMP ] && [ ! -e ANTENA0.DAT ] || fail "a stopped cut was saved as a table"
# D = 8: too small for physical optics. The reason in the pattern window, nothing to
# save, and the session goes on (the dialog opens again).
rm -f ANTENA0.*
run_replay_model "$(clear 6)
type 8
key enter
$(clear 5)
type 1.2
key enter
$(clear 5)
type 1.12
key enter
$(clear 5)
type 5.36
$(printf 'key enter\n%.0s' 1 2 3 4 5 6)
wait 2
key ^G
wait 5
state refused.txt
snap refused.bmp
key esc"
expect_eq refused.txt SAVEDATA 0
[ "$(count_colour refused.bmp $MIDDLE '#FFFFFF')" -gt 300 ] || fail "no reason for the refusal"
[ "$(count_colour refused.bmp $PLOT $GREEN)" -eq 0 ] || fail "a refused design drew a cut"
echo "keys full model: ok"
