# After a drag, the dialog opened and every row confirmed unchanged re-solves the design
# from its obtained height, clearance, length and edge angle, and gives the dragged
# antenna back up to the two decimals the rows carry.
source "$(dirname "$0")/lib/drag.bash"
source "$(dirname "$0")/lib/common.bash"

# Tolerances: vs, dc and L are typed back rounded to 0.005 and the solver meets them;
# the edge angle to 0.005 degrees (8.7e-5 rad). The rest follows from those inputs:
# about 0.005 wavelengths and 1e-4 rad at the designs below, doubled.
RESOLVED='
  near("vs", W["vs"], 0.0051); near("dc", W["dc"], 0.0051); near("L", W["L"], 0.0051)
  near("thetae", W["thetae"], 9e-5); near("focus_len", W["focus_len"], 0.01)
  near("Do", W["Do"], 0.01); near("c", W["c"], 0.01); near("beta", W["beta"], 2e-4)
  near("e", W["e"], 2e-4); near("alpha", W["alpha"], 2e-4); near("angle_b", W["angle_b"], 2e-4)'

for drag in "ACCEPT_DIALOG 86 257 70 240" "ACCEPT_DIALOG 86 257 120 262" \
            "CASSEGRAIN_DIALOG 190 308 185 311"; do
  set -- $drag
  run_replay "${!1}
mouse $2 $3
down
mouse $(( ($2 + $4) / 2 )) $(( ($3 + $5) / 2 ))
mouse $4 $5
wait 2
up
wait 3
state dragged.txt
key space
$ACCEPT_DIALOG
wait 3
state resolved.txt
key esc" 0
  expect_eq dragged.txt MOVED 1
  expect_eq resolved.txt MOVED 0
  expect_geometry resolved.txt 'load("dragged.txt"); '"$DRAG_SAVE"'; load("resolved.txt"); '"$RESOLVED"
  expect_handles_drawn resolved.txt
done
echo "drag resolve: ok"
