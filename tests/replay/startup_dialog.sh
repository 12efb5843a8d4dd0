# The start-up dialog accepted as it stands gives the solved Gregorian design; with the
# selector stepped once, the Cassegrain one. Esc then ends the program with status 0.
source "$(dirname "$0")/lib/common.bash"

run_replay "$ACCEPT_DIALOG
state gregorian.txt
key esc" 0
s=gregorian.txt
expect_eq $s sigma 1
expect_eq $s MOVED 0
expect_eq $s SAVEDATA 0
expect_eq $s File_Count 0
expect_near $s Do 61.8128 0.001
expect_near $s focus_len 57.1432 0.001
expect_near $s beta 0.0899866 0.00001
expect_near $s e 0.570083 0.00001
expect_near $s c 13.9558 0.001
expect_near $s dc 14.000 0.001
expect_near $s L 67.000 0.001
expect_near $s thetae 0.244346 0.00001
expect_near $s dcdes 13.585 0.001
expect_near $s Ldes 65.013 0.001
expect_near $s horn_d 5.6061 0.001
expect_near $s horn_l 19.543 0.001
expect_near $s exponent 38.180 0.001
[ "$(bells)" -eq 0 ] || fail "the accepted dialog rang the bell"

run_replay "$(printf 'key enter\n%.0s' 1 2 3 4 5)
key space
$(printf 'key enter\n%.0s' 1 2 3 4)
state cassegrain.txt
key ^Q" 0
s=cassegrain.txt
expect_eq $s sigma -1
expect_near $s Do 81.3608 0.001
expect_near $s focus_len 72.0150 0.001
expect_near $s beta 0.153281 0.00001
expect_near $s e 2.02275 0.0001
expect_near $s c 9.99281 0.001
expect_near $s dcdes 11.657 0.001
expect_near $s Ldes 66.784 0.001
echo "startup dialog: ok"
