# The dialog's re-asks and refusals.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"
# clear N: Backspace over a pre-filled text of N characters.
clear() { printf 'key bksp\n%.0s' $(seq "$1"); }

# A diameter of 3 is refused with the message, after which the dialog starts again at
# row 0 showing 3.00; 100 then gives an accepted design.
run_replay "snap start.bmp
$(clear 6)
type 3
$ACCEPT_DIALOG
snap refused.bmp
key space
snap after_refusal.bmp
state after_refusal.txt
$(clear 4)
type 100
$ACCEPT_DIALOG
state accepted.txt
key esc" 0
expect_near after_refusal.txt d 3 0.0001
expect_near accepted.txt d 100 0.0001
expect_near accepted.txt Do 61.8128 0.001
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refusal, got $(bells)"
# The message stands at the top-left corner while it waits for its key.
convert refused.bmp -crop 300x10+0+0 -format '%[fx:maxima.intensity]' info: | grep -qv '^0$' \
  || fail "no message at the top-left corner"
# Its erase reaches into the caption at (400, 0), which is written again after the key.
[ "$(region_pixels after_refusal.bmp 400 0 240 10)" = "$(region_pixels start.bmp 400 0 240 10)" ] \
  || fail "the message took the caption with it"

# An edge angle of 0 re-opens its row silently; a taper of 100.5 is re-asked with a bell;
# 0 and 100 are accepted.
run_replay "$(printf 'key enter\n%.0s' 1 2 3 4)
$(clear 5)
type 0
key enter
$(clear 4)
type 14
key enter
key enter
$(clear 5)
type 100.5
key enter
$(clear 6)
type 100
key enter
key enter
key enter
state taper100.txt
key esc" 0
expect_near taper100.txt taper 100 0.0001
expect_near taper100.txt thetae 0.244346 0.00001
[ "$(bells)" -eq 1 ] || fail "expected one bell for the taper, got $(bells)"

run_replay "$(printf 'key enter\n%.0s' 1 2 3 4 5 6)
$(clear 5)
type 0
$(printf 'key enter\n%.0s' 1 2 3)
state taper0.txt
key esc" 0
expect_near taper0.txt taper 0 0.0001
expect_near taper0.txt exponent 0 0.0001
expect_near taper0.txt horn_d 1 0.0001
expect_near taper0.txt horn_l 0.525 0.0001
echo "dialog rows: ok"
