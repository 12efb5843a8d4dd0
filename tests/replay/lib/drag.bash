# Helpers for the drag tests: a state dump compared with what a drag should have made of
# the state before it.
# Source before common.bash (which changes directory).

# The start-up dialog with the configuration stepped to "Cassegrain".
CASSEGRAIN_DIALOG="$(printf 'key enter\n%.0s' 1 2 3 4 5)
key space
$(printf 'key enter\n%.0s' 1 2 3 4)"

# What a drag should have made of a state, from the program's own refits and equations:
# the drag_expect tool (VORTAN_DRAG_EXPECT) run on the array S of state values
# (S["d"], S["screen.X0"], ...), which it reads from a scratch file in the test directory.
[ -x "${VORTAN_DRAG_EXPECT:-}" ] || { echo "FAIL: VORTAN_DRAG_EXPECT is not the drag_expect tool" >&2; exit 1; }
DRAG_AWK_LIB='
function load(file,    line, w) {
  while ((getline line < file) > 0) { split(line, w, " "); if (w[2] == "=") S[w[1]] = w[3] + 0 }
  close(file)
}
# Runs the tool on S with the operation op; its answer lands in R.
function expect_tool(op,    f, k, cmd, line, w) {
  f = "drag_expect_state.txt"
  printf "" > f
  for (k in S) printf "%s = %.17g\n", k, S[k] > f
  close(f)
  split("", R)
  cmd = "\"" ENVIRON["VORTAN_DRAG_EXPECT"] "\" " f " " op
  while ((cmd | getline line) > 0) { split(line, w, " "); if (w[2] == "=") R[w[1]] = w[3] + 0 }
  if (close(cmd) != 0) { print "drag_expect " op " failed"; bad = 1 }
}
function refit(op,    k) { expect_tool(op); for (k in R) S[k] = R[k] }
# The paraboloid refitted through its lower aperture point (xt, yt), wavelengths from F1.
function update1(xt, yt) { refit(sprintf("update1 %.17g %.17g", xt, yt)) }
# The subreflector refitted for the feed at (-xt, -yt).
function feed_moved(xt, yt) { refit(sprintf("feed_moved %.17g %.17g", xt, yt)) }
function L_cal() { expect_tool("equations"); return R["L_cal"] }
function vs_cal() { expect_tool("equations"); return R["vs_cal"] }
function dc_cal() { expect_tool("equations"); return R["dc_cal"] }
function thetae_cal() { expect_tool("equations"); return R["thetae_cal"] }
# Screen pixels of the two handles where the antenna drawing puts them, truncated.
function handles(    k) { expect_tool("handles"); for (k in R) H[k] = R[k] }
function absv(x) { return x < 0 ? -x : x }
function near(name, want, tol,    v) {
  v = S[name]
  if (absv(v - want) > tol) { printf "%s = %.9g, expected %.9g within %g\n", name, v, want, tol; bad = 1 }
}
'

# DRAG_SAVE keeps the computed state as the expectation W; DRAG_COMPARE compares the
# loaded state with it.
DRAG_SAVE='for (k in S) W[k] = S[k]'
# Compared after a commit; lengths in wavelengths, angles in radians. The program stores
# every step as a float, the awk equations keep doubles: a few units of the seventh digit.
DRAG_COMPARE='
  near("angle_b", W["angle_b"], 2e-6); near("angle_e", W["angle_e"], 2e-6)
  near("thetao", W["thetao"], 2e-6); near("beta", W["beta"], 2e-6)
  near("focus_len", W["focus_len"], 1e-4); near("Do", W["Do"], 1e-4)
  near("c", W["c"], 1e-4); near("e", W["e"], 2e-6); near("alpha", W["alpha"], 2e-6)
  near("vs", W["vs"], 1e-4); near("dc", W["dc"], 1e-4); near("thetae", W["thetae"], 2e-6)
  near("L", W["L"], 2e-4)'

# expect_handles_drawn FILE: the handles in the dump are where the antenna drawing puts
# them for the dumped design and mapping.
expect_handles_drawn() {
  awk -v file="$1" "$DRAG_AWK_LIB"'
    BEGIN {
      load(file); handles()
      split("Xp Yp Xc Yc", n, " ")
      for (i = 1; i <= 4; i++)
        if (S[n[i]] != H[n[i]]) { printf "%s = %d, drawn at %d\n", n[i], S[n[i]], H[n[i]]; bad = 1 }
      exit bad
    }' >&2 || fail "handles of $1 are not where the drawing puts them"
}

# expect_geometry AFTER AWK_STATEMENTS: runs the statements on the array S (loaded from
# the files they name) and fails on the first near() that does not hold.
expect_geometry() {
  local after="$1"
  awk "$DRAG_AWK_LIB"'BEGIN { '"$2"'; exit bad }' >&2 || fail "$after does not match the drag"
}

# colour_pixels BMP COLOUR X Y W H: how many pixels of the rectangle show the colour
# index (0 ... 15) of the default palette.
colour_pixels() {
  local hex
  hex=$(echo 000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 \
    55FFFF FF5555 FF55FF FFFF55 FFFFFF | cut -d' ' -f$(($2 + 1)))
  convert "$1" -crop "$5x$6+$3+$4" +repage -depth 8 txt:- | grep -c "#$hex " || true
}

# The values a drag may change, and the mapping the drawing uses.
DRAG_DESIGN="d focus_len Do angle_b angle_e thetao beta c e alpha vs dc thetae L exponent horn_d
horn_l Xp Yp Xc Yc screen.X0 screen.Y0 screen.X_scale screen.Y_scale"

# expect_same FILE_A FILE_B NAME...: the named values are the same in both dumps, digit for
# digit.
expect_same() {
  local a="$1" b="$2"
  shift 2
  for n in "$@"; do
    [ "$(state_value "$a" "$n")" = "$(state_value "$b" "$n")" ] || \
      fail "$n: $(state_value "$a" "$n") in $a, $(state_value "$b" "$n") in $b"
  done
}
