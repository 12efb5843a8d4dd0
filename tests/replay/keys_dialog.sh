# Keys that are no command open the parameter dialog on the design that is on screen;
# accepting it clears MOVED and SAVEDATA. Ctrl-A redraws without changing the design.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"

DIALOG="0 366 355 114"
DRAG="mouse 86 257
down
mouse 88 255
mouse 90 253
mouse 92 251
up
wait 3"

# Each opening key comes after something that set SAVEDATA (Ctrl-G) or MOVED (a drag).
# The run only ends with status 0 if each key opened the dialog and nine Returns closed
# it: a key that opened nothing would leave the Esc inside a dialog.
run_replay "$ACCEPT_DIALOG
wait 2
state start.txt
snap start.bmp
key ^A
wait 2
state rescaled.txt
snap rescaled.bmp
key ^G
wait 40
key space
wait 2
snap open.bmp
$ACCEPT_DIALOG
state after_space.txt
$DRAG
state dragged.txt
type d
$ACCEPT_DIALOG
state after_letter.txt
key ^G
wait 40
type 5
$ACCEPT_DIALOG
state after_digit.txt
ext 72
$ACCEPT_DIALOG
state after_ext.txt
ext 49
$ACCEPT_DIALOG
state after_alt_n.txt
key esc" 0

cmp -s start.txt rescaled.txt || fail "Ctrl-A changed the design: $(diff start.txt rescaled.txt)"
[ "$(region_pixels rescaled.bmp 0 0 640 480)" = "$(region_pixels start.bmp 0 0 640 480)" ] \
  || fail "Ctrl-A drew a different screen"
[ "$(region_pixels open.bmp $DIALOG)" != "$(region_pixels start.bmp $DIALOG)" ] \
  || fail "no input cursor in the dialog rows after the space bar"

# The second byte of an extended key goes with it: Alt+N (0, 49, the code of "1") types
# nothing into the diameter's row.
for s in after_space after_letter after_digit after_ext after_alt_n; do
  expect_eq $s.txt MOVED 0
  expect_eq $s.txt SAVEDATA 0
  expect_near $s.txt d 100 0.0001
done
for name in "Do" focus_len beta e c Xp Yp; do
  expect_near after_space.txt $name "$(state_value start.txt $name)" 0.0001
done

# The dialog after the drag re-solves from the dragged design as its rows show it, to
# their two decimals.
expect_eq dragged.txt MOVED 1
for name in vs dc L; do
  expect_near after_letter.txt $name "$(state_value dragged.txt $name)" 0.006
done
for name in Xp Yp Xc Yc; do
  expect_near after_letter.txt $name "$(state_value dragged.txt $name)" 1
done
expect_near after_digit.txt vs "$(state_value after_letter.txt vs)" 0.0001
expect_near after_ext.txt vs "$(state_value after_letter.txt vs)" 0.0001
echo "keys dialog: ok"
