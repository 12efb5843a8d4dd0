# Drags that are committed: the state after the release is what the refit for the
# release pixel gives (the equations written out again in lib/drag.bash), with the
# mapping dumped before the release, and the handles sit where the redraw put them.
source "$(dirname "$0")/lib/drag.bash"
source "$(dirname "$0")/lib/common.bash"

# The paraboloid's lower point grabbed on its handle (86, 257) and dragged up and left
# in steps; released at (70, 240), where its last movement took it.
run_replay "$ACCEPT_DIALOG
state before.txt
mouse 86 257
down
mouse 82 252
mouse 76 246
mouse 70 240
wait 2
up
wait 3
state after.txt
key esc" 0
expect_geometry after.txt '
  load("before.txt")
  update1((70 - S["screen.X0"]) / S["screen.X_scale"], (S["screen.Y0"] - 230) / S["screen.Y_scale"])
  S["L"] = L_cal(); '"$DRAG_SAVE"'; load("after.txt"); '"$DRAG_COMPARE"'
  near("exponent", -S["taper"] / 20 / (log(cos(S["thetae"])) / log(10)), 1e-3)'
expect_eq after.txt MOVED 1
expect_eq after.txt SAVEDATA 0
expect_handles_drawn after.txt
[ "$(bells)" -eq 0 ] || fail "an accepted paraboloid drag rang the bell"

# The feed grabbed 2 pixels right of and above its handle (149, 288), so that the handle
# follows the cursor at that offset, and dragged down and left to the cursor (130, 300):
# the feed at (128, 302). The release refits the subreflector there in full, measured
# from the window's own origin of F1 (the movements use its whole pixel).
run_replay "$ACCEPT_DIALOG
state before.txt
mouse 151 286
down
mouse 146 290
mouse 138 296
mouse 130 300
wait 2
up
wait 3
state after.txt
key esc" 0
expect_geometry after.txt '
  load("before.txt")
  feed_moved((S["screen.X0"] - 128) / S["screen.X_scale"], (292 - S["screen.Y0"]) / S["screen.Y_scale"])
  '"$DRAG_SAVE"'; load("after.txt"); '"$DRAG_COMPARE"
expect_eq after.txt MOVED 1
expect_handles_drawn after.txt
[ "$(bells)" -eq 0 ] || fail "an accepted feed drag rang the bell"

# Regression: a Cassegrain feed released where its last movement had been accepted kept
# vs, dc and thetae of that movement, while the feed was refitted at the window's exact
# origin; at this design the two differed by 2 wavelengths in height and clearance, so
# that the panel described another antenna than the one drawn.
run_replay "$CASSEGRAIN_DIALOG
mouse 190 308
down
mouse 187 309
mouse 185 311
wait 2
up
wait 3
state after.txt
key esc" 0
expect_geometry after.txt '
  load("after.txt"); near("vs", vs_cal(), 1e-4); near("dc", dc_cal(), 1e-4)
  near("thetae", thetae_cal(), 2e-6); near("L", L_cal(), 2e-4)'
expect_handles_drawn after.txt

# Regression: the cursor moved and the button came up between two passes of the loop.
# The release position was committed without a check (and MOVED stayed 0); it is now
# judged as a movement first. Accepted, it gives the same design as above.
run_replay "$ACCEPT_DIALOG
state before.txt
mouse 86 257
down
mouse 70 240
up
wait 3
state after.txt
key esc" 0
expect_geometry after.txt '
  load("before.txt")
  update1((70 - S["screen.X0"]) / S["screen.X_scale"], (S["screen.Y0"] - 230) / S["screen.Y_scale"])
  S["L"] = L_cal(); '"$DRAG_SAVE"'; load("after.txt"); '"$DRAG_COMPARE"
expect_eq after.txt MOVED 1
expect_handles_drawn after.txt
echo "drag commit: ok"
