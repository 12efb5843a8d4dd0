# Saving the screen and the gain cut with Ctrl-W, and how the save number is used up.
#   Ctrl-G, Ctrl-W  -> ANTENA0.BMP and ANTENA0.DAT
#   Ctrl-U, Ctrl-W  -> ANTENA1.BMP only: a boresight value is no cut
#   Ctrl-G, drag, Ctrl-W -> nothing but a bell (the cut no longer fits the design);
#                           number 2 is used up
#   dialog, Ctrl-W  -> ANTENA3.BMP
# Tables a previous run left under numbers 1 and 3 go when their bitmaps are saved
# without a table, so that no picture sits beside an older table;
# and the table of a design typed in the dialog, as the batch command computes it.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"

printf 'table of an earlier run\n' > ANTENA1.DAT
printf 'table of an earlier run\n' > ANTENA3.DAT

# The cut polls the keyboard; `wait` lets it finish before the next key arrives.
run_replay "$ACCEPT_DIALOG
key ^G
wait 40
state cut.txt
snap cut.bmp
key ^W
wait 2
key ^U
wait 5
state quick.txt
snap quick.bmp
key ^W
wait 2
key ^G
wait 40
mouse 86 257
down
mouse 88 255
mouse 90 253
mouse 92 251
up
wait 3
state dragged.txt
key ^W
wait 2
state refused.txt
key space
$ACCEPT_DIALOG
state dialog.txt
key ^W
wait 2
key esc" 0

expect_eq cut.txt SAVEDATA 1
expect_bitmap_layout ANTENA0.BMP
expect_same_pixels cut.bmp ANTENA0.BMP

# The table is the one the batch command gives for the same design.
[ -f ANTENA0.DAT ] || fail "ANTENA0.DAT was not written"
[ "$(head -n 1 ANTENA0.DAT)" = "$(printf 'Angle (deg)\t\tCo-pol Gain (dB)\tCross-pol Gain (dB)')" ] \
  || fail "table header: $(head -n 1 ANTENA0.DAT)"
[ -z "$(sed -n 2p ANTENA0.DAT)" ] || fail "second table line is not empty"
[ "$(tail -n +3 ANTENA0.DAT | wc -l)" -eq 101 ] || fail "table rows: $(tail -n +3 ANTENA0.DAT | wc -l)"
"$VORTAN" --pattern --table reference.dat > figures.txt
cmp -s reference.dat ANTENA0.DAT || fail "ANTENA0.DAT differs from --pattern --table"
# d = 100: the cut spans -3 ... 3 degrees.
[ "$(sed -n 3p ANTENA0.DAT | cut -f1)" = "-3.0000" ] || fail "first angle: $(sed -n 3p ANTENA0.DAT)"
[ "$(tail -n 1 ANTENA0.DAT | cut -f1)" = "3.0000" ] || fail "last angle: $(tail -n 1 ANTENA0.DAT)"

expect_eq quick.txt SAVEDATA 0
expect_bitmap_layout ANTENA1.BMP
expect_same_pixels quick.bmp ANTENA1.BMP
[ ! -e ANTENA1.DAT ] || fail "Ctrl-U and Ctrl-W left a table: $(head -n 1 ANTENA1.DAT)"

# The drag after the pattern displays still works on the antenna window, and the cut
# shown no longer belongs to the design.
expect_eq dragged.txt MOVED 1
expect_eq dragged.txt SAVEDATA 0
[ "$(state_value dragged.txt Xp)" != 86 ] || fail "the drag did not move the handle"
expect_eq refused.txt File_Count 3
[ ! -e ANTENA2.BMP ] && [ ! -e ANTENA2.DAT ] || fail "a save after a drag wrote a file"
[ "$(bells)" -eq 1 ] || fail "expected one bell for the refused save, got $(bells)"

expect_eq dialog.txt MOVED 0
expect_bitmap_layout ANTENA3.BMP
[ ! -e ANTENA3.DAT ] || fail "a save after the dialog left a table: $(head -n 1 ANTENA3.DAT)"
ls ANTENA* | sort > files.txt
[ "$(tr '\n' ' ' < files.txt)" = "ANTENA0.BMP ANTENA0.DAT ANTENA1.BMP ANTENA3.BMP " ] \
  || fail "files written: $(tr '\n' ' ' < files.txt)"

# A cut of a design typed in the dialog (Cassegrain, a pointing error of 5 degrees, the
# 45-degree cut) is saved as the batch command computes it.
rm -f ANTENA*
run_replay "$(printf 'key enter\n%.0s' 1 2 3 4 5)
key space
key enter
key enter
$(printf 'key bksp\n%.0s' 1 2 3 4)
type 5
key enter
$(printf 'key bksp\n%.0s' 1 2 3 4 5)
type 45
key enter
key ^G
wait 40
key ^W
wait 2
key esc" 0
"$VORTAN" --pattern Cassegrain ThetaP=5 PhiCut=45 --table reference.dat > figures.txt
cmp -s reference.dat ANTENA0.DAT || fail "the table of the typed design differs from --pattern --table"
grep -q 'Cx Pk =-' figures.txt || fail "the typed design has no cross-polar peak: $(cat figures.txt)"
echo "keys save: ok"
