# Helpers for the drag tests: the geometry equations written out again in awk, so that
# a state dump can be compared with what a drag should have made of the state before it.
# Source before common.bash (which changes directory).

# The start-up dialog with the configuration stepped to "Cassegrain".
CASSEGRAIN_DIALOG="$(printf 'key enter\n%.0s' 1 2 3 4 5)
key space
$(printf 'key enter\n%.0s' 1 2 3 4)"

# The equations of the offset dual-reflector geometry, in double precision, over an
# array S of state values (S["d"], S["screen.X0"], ...).
DRAG_AWK_LIB='
function tan_(x) { return sin(x) / cos(x) }
function atan_(x) { return atan2(x, 1) }
function load(file,    line, w) {
  while ((getline line < file) > 0) { split(line, w, " "); if (w[2] == "=") S[w[1]] = w[3] + 0 }
  close(file)
}
function den(psi) { return 1 + S["e"] * cos(psi - S["beta"]) }
function e_cal(    t, s) {
  t = tan_(S["beta"] / 2) / tan_((S["beta"] - S["thetao"]) / 2)
  if (t < 0) return -1
  s = sqrt(t)
  return (1 - S["sigma"] * s) / (1 + S["sigma"] * s)
}
function alpha_cal() { return 2 * atan_((S["e"] + 1) / (S["e"] - 1) * tan_(S["beta"] / 2)) }
function edge_diff() { return sin(S["angle_b"]) / den(S["angle_b"]) - sin(S["angle_e"]) / den(S["angle_e"]) }
function absv(x) { return x < 0 ? -x : x }
function vs_cal() { return S["c"] / S["e"] * absv(S["e"] * S["e"] - 1) * edge_diff() }
function dc_cal() {
  return (S["Do"] - S["d"] / 2) + S["c"] / S["e"] * (S["e"] * S["e"] - 1) * sin(S["angle_e"]) / den(S["angle_e"]) - (S["sigma"] + 1) * S["vs"] / 2
}
function thetae_cal(    e) {
  e = S["e"]
  return -S["sigma"] * (2 * atan_((1 - e) / (1 + e) * tan_((S["angle_e"] - S["beta"]) / 2)) - S["alpha"])
}
function L_cal(    ab, ae, P, K) {
  ab = S["angle_b"]; ae = S["angle_e"]
  P = 2 * S["focus_len"] * cos(ab) / (1 + cos(ab))
  K = S["c"] / S["e"] * (S["e"] * S["e"] - 1) / 2
  return P + K * ((S["sigma"] - 1) * cos(ae) / den(ae) - (S["sigma"] + 1) * cos(ab) / den(ab))
}
# The paraboloid refitted through its lower aperture point (xt, yt), wavelengths from F1.
function update1(xt, yt) {
  S["angle_b"] = atan_(yt / xt)
  S["focus_len"] = (-yt / 2) / tan_(S["angle_b"] / 2)
  S["Do"] = yt + S["d"] / 2
  S["angle_e"] = -2 * atan_((S["Do"] + S["d"] / 2) / (2 * S["focus_len"]))
  S["thetao"] = -2 * atan_(S["Do"] / (2 * S["focus_len"]))
  S["e"] = e_cal()
  if (S["e"] < 0) return
  S["alpha"] = alpha_cal(); S["vs"] = vs_cal(); S["dc"] = dc_cal(); S["thetae"] = thetae_cal()
}
# The subreflector refitted for the feed at (-xt, -yt).
function feed_moved(xt, yt) {
  S["beta"] = atan_(yt / xt); S["c"] = sqrt(xt * xt + yt * yt) / 2
  S["e"] = e_cal(); S["alpha"] = alpha_cal(); S["vs"] = vs_cal(); S["dc"] = dc_cal()
  S["thetae"] = thetae_cal(); S["L"] = L_cal()
}
# Screen pixels of the two handles where the antenna drawing puts them, truncated.
function handles(    f, ab, rho, b) {
  f = S["focus_len"]; ab = S["angle_b"]; b = S["beta"]
  rho = 2 * f / (1 + cos(ab))
  H["Xp"] = int(S["screen.X0"] + (-rho * cos(ab)) * S["screen.X_scale"])
  H["Yp"] = int(10 + (S["screen.Y0"] - (-rho * sin(ab)) * S["screen.Y_scale"]))
  H["Xc"] = int(S["screen.X0"] + (-2 * S["c"] * cos(b)) * S["screen.X_scale"])
  H["Yc"] = int(10 + (S["screen.Y0"] - (-2 * S["c"] * sin(b)) * S["screen.Y_scale"]))
}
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
