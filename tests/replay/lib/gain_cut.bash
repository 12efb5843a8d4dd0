# A gain cut stopped by Esc, for the scripts that run cuts in the pattern window (with
# pictures.bash and common.bash).

FIGURES="356 34 280 30" # the three figure lines above the plot

# Replay lines: Esc during a cut, the state and the picture after it (stopped.txt,
# stopped.bmp), then Ctrl-W to save what the screen shows.
STOP_CUT="key esc
wait 3
state stopped.txt
snap stopped.bmp
key ^W
wait 2"

# expect_stopped_cut: the stopped cut left nothing to save as a table and wrote no
# figure lines.
expect_stopped_cut() {
  expect_eq stopped.txt SAVEDATA 0
  [ "$(count_colour stopped.bmp $FIGURES '#FFFFFF')" -eq 0 ] || fail "a stopped cut wrote figure lines"
}
