# The desktop pointer follows the program's cursor: the feed pattern puts the cursor at
# the antenna window's centre and the pointer goes there too, so that the next movement
# goes on from there; during a drag the pointer stays in the drag's range however far
# the hand pushes, and is free again after the release.
#
# X pointer barriers hold back relative motion only (as a mouse gives), so the pushes
# here are xdotool's relative moves.
source "$(dirname "$0")/lib/session.bash"

# pointer_at SX SY: the desktop pointer is on screen pixel (SX, SY) of the program.
pointer_at() {
  eval "$(xdotool getmouselocation --shell)"
  local px=$(((X - WIN_X) / SCALE)) py=$(((Y - WIN_Y) / SCALE))
  local wx=$((X - WIN_X)) wy=$((Y - WIN_Y))
  X=$WIN_X Y=$WIN_Y
  [ "$px" -eq "$1" ] && [ "$py" -eq "$2" ] \
    || fail "the pointer is on ($px, $py) (window pixel $wx, $wy), expected ($1, $2)"
}
# arrow_at NAME SX SY: the drawn arrow's tip is on (SX, SY): its white column below it.
arrow_at() {
  shot "$1"
  [ "$(count_colour "$1.png" $(($2 + 1)) $(($3 + 2)) 1 11 "$WHITE")" -eq 11 ] \
    || fail "no arrow drawn at ($2, $3)"
}
push() { # DX DY N: N relative moves of DX, DY window pixels
  for _ in $(seq "$3"); do
    xdotool mousemove_relative -- "$1" "$2"
    sleep 0.05
  done
}

start_vortan
WIN_X=$X WIN_Y=$Y
accept_dialog
wait_for_colour start $ANTENNA "$MAGENTA" 200

# The centre of the antenna window (0, 10)-(319, 349) is (159, 179).
mouse_to 300 100
keys ctrl+f
wait_for_colour feed 356 10 280 330 "$WHITE" 200
sleep 0.5
pointer_at 159 179
push $((2 * SCALE)) 0 1
sleep 0.3
pointer_at 161 179
arrow_at moved 161 179

# The paraboloid's handle of the start-up design is on (86, 257); pushed far up and left
# the cursor stops at the drag range's corner (6, 16): the window's edge plus the pick
# tolerance and 2.
mouse_to 86 257
xdotool mousedown 1
sleep 0.2
push -40 -40 20
pointer_at 6 16
arrow_at pushed 6 16
xdotool mouseup 1
sleep 0.5
push $((150 * SCALE)) $((150 * SCALE)) 3 # out of the antenna window's range: free after the release
pointer_at 456 466

# Another window takes the focus while the button is held: the pointer is free then.
mouse_to 156 166
command -v xlogo > /dev/null || fail "xlogo (x11-apps) is not installed"
xlogo -geometry 100x100+1400+1000 &
other_pid=$!
OTHER=$(timeout 10 xdotool search --sync --onlyvisible --class xlogo | head -n 1) \
  || fail "no second window appeared"
xdotool windowfocus --sync "$WID"
xdotool mousedown 1
sleep 0.2
push -40 0 10
pointer_at 0 166 # a press away from the handles: held in the antenna window
xdotool windowfocus --sync "$OTHER"
sleep 0.3
push -40 0 10
eval "$(xdotool getmouselocation --shell)"
[ "$X" -lt "$WIN_X" ] || fail "the pointer is held on window x $((X - WIN_X)) without the focus"
X=$WIN_X Y=$WIN_Y
xdotool mouseup 1
kill "$other_pid"
xdotool windowfocus --sync "$WID"

quit_with_escape
echo "window pointer: ok"
