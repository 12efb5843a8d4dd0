# Saving as a user who may not write the files already there (run as nobody; needs root
# to switch, skipped otherwise):
#   ANTENA0.BMP read-only     -> Ctrl-W saves nothing, without a bell, and changes nothing
#   ANTENA1.DAT own, mode 600 -> the next Ctrl-W replaces it and keeps its mode
#   --table on a read-only file -> "cannot create", exit 1, the file unchanged
source "$(dirname "$0")/lib/common.bash"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv > /dev/null; then
  echo "save permissions: skipped (needs root and setpriv to run as nobody)"
  exit 77
fi
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
chmod 0777 "$WORK"
as_nobody test -x "$VORTAN" || { echo "save permissions: skipped (nobody cannot run $VORTAN)"; exit 77; }

printf 'old picture' > ANTENA0.BMP
printf 'old table' > ANTENA0.DAT
chmod 0644 ANTENA0.BMP ANTENA0.DAT
printf 'own table' > ANTENA1.DAT
chown nobody:nogroup ANTENA1.DAT
chmod 0600 ANTENA1.DAT

printf '%s\n' "$ACCEPT_DIALOG
key ^G
wait 40
key ^W
wait 2
state first.txt
key ^W
wait 2
key esc" > script.replay
set +e
as_nobody "$VORTAN" --replay script.replay > out.txt 2> err.txt
status=$?
set -e
[ "$status" -eq 0 ] || { cat err.txt >&2; fail "exit status $status"; }

expect_eq first.txt SAVEDATA 1
expect_eq first.txt File_Count 1
[ "$(cat ANTENA0.BMP)" = "old picture" ] || fail "the read-only ANTENA0.BMP was replaced"
[ "$(cat ANTENA0.DAT)" = "old table" ] || fail "ANTENA0.DAT changed though no picture was saved"
[ "$(stat -c '%U %a' ANTENA0.BMP)" = "root 644" ] || fail "ANTENA0.BMP: $(stat -c '%U %a' ANTENA0.BMP)"
[ "$(bells)" -eq 0 ] || fail "expected no bell, got $(bells)"
[ "$(stat -c %s ANTENA1.BMP)" -eq 153718 ] || fail "ANTENA1.BMP was not written"
[ "$(head -c 11 ANTENA1.DAT)" = "Angle (deg)" ] || fail "ANTENA1.DAT was not replaced"
[ "$(stat -c '%U %a' ANTENA1.DAT)" = "nobody 600" ] || fail "ANTENA1.DAT: $(stat -c '%U %a' ANTENA1.DAT)"
ls > files.txt
[ "$(grep -c ANTENA files.txt)" -eq 4 ] || fail "files left: $(tr '\n' ' ' < files.txt)"

printf 'kept' > locked.dat
chmod 0644 locked.dat
set +e
as_nobody "$VORTAN" --pattern --table locked.dat > figures.txt 2> err.txt
status=$?
set -e
[ "$status" -eq 1 ] || fail "--table on a read-only file: exit status $status"
[ "$(cat err.txt)" = "vortan: cannot create locked.dat: Permission denied" ] \
  || fail "--table on a read-only file: $(cat err.txt)"
[ "$(cat locked.dat)" = "kept" ] || fail "the read-only table was replaced"
echo "save permissions: ok"
