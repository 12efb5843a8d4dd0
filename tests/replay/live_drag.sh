# The live mode: while a handle is dragged the pattern window's display follows it. A
# drag in live mode ends with the pattern window exactly as the display's key draws it
# after the same drag without live mode, for both handles, both gain models and the
# three displays; during the drag the live cut differs from the grab's, and the grab's
# cut lies under it in dark grey; the design state is the drag's alone; a refused
# movement brings back the grab's picture.
source "$(dirname "$0")/lib/pictures.bash"
source "$(dirname "$0")/lib/common.bash"

PATTERN="350 10 290 340" # the pattern window
DIM='#555555'            # palette index 8

PARABOLOID_DRAG="mouse 86 257
down
mouse 82 252
mouse 76 246
wait 2
snap mid.bmp
mouse 70 240
wait 2
up
wait 3"
FEED_DRAG="mouse 151 286
down
mouse 146 290
mouse 138 296
wait 2
snap mid.bmp
mouse 130 300
wait 2
up
wait 3"

# live_matches KEY MODEL DRAG: the drag after KEY in live mode, against KEY pressed after
# the same drag without it.
live_matches() {
  local key="$1" model="$2" drag="$3"
  run_replay "$ACCEPT_DIALOG
key $key
wait 300
snap grab.bmp
$drag
snap live.bmp
state live.txt
key esc" 0 --live --model "$model"
  mv mid.bmp live_mid.bmp
  run_replay "$ACCEPT_DIALOG
key $key
wait 300
$drag
state plain.txt
key $key
wait 300
snap plain.bmp
key esc" 0 --model "$model"
  local what="$key, $model model, $(echo "$drag" | head -1)"
  [ "$(region_pixels live.bmp $PATTERN)" = "$(region_pixels plain.bmp $PATTERN)" ] \
    || fail "$what: the pattern window after the live drag is not what $key draws"
  [ "$(region_pixels live_mid.bmp $PATTERN)" != "$(region_pixels grab.bmp $PATTERN)" ] \
    || fail "$what: the pattern window did not follow the drag"
  [ "$(count_colour live.bmp $PATTERN $DIM)" -eq 0 ] || fail "$what: the grab's cut stayed"
  # The live pictures leave the design state as the drag alone leaves it (MOVED and
  # SAVEDATA too: Ctrl-W saves nothing after it).
  cmp -s live.txt plain.txt || fail "$what: the live drag left another design state"
  if [ "$key" = "^G" ]; then
    [ "$(count_colour live_mid.bmp $PATTERN $DIM)" -gt 0 ] || fail "$what: no grab cut during the drag"
  fi
}

for model in paraboloid full; do
  for drag in "$PARABOLOID_DRAG" "$FEED_DRAG"; do
    live_matches ^G $model "$drag"
  done
done
live_matches ^U paraboloid "$PARABOLOID_DRAG"
live_matches ^F paraboloid "$FEED_DRAG"
live_matches ^U full "$FEED_DRAG"

# Accepted movements, then one the check refuses (the paraboloid's point next to F1): the
# pattern window shows the grab's picture again once the refusal's message is read, for
# either model.
for model in paraboloid full; do
  run_replay "$ACCEPT_DIALOG
key ^G
wait 300
snap grab.bmp
mouse 86 257
down
mouse 82 252
wait 2
snap mid.bmp
mouse 120 265
mouse 205 279
wait 2
key space
up
wait 3
snap refused.bmp
key esc" 0 --live --model $model
  [ "$(region_pixels mid.bmp $PATTERN)" != "$(region_pixels grab.bmp $PATTERN)" ] \
    || fail "$model model: the pattern window did not follow the drag"
  [ "$(region_pixels refused.bmp $PATTERN)" = "$(region_pixels grab.bmp $PATTERN)" ] \
    || fail "$model model: a refused movement left another picture than the grab's"
done
# Esc quits with the full model's live computation still pending.
run_replay "$ACCEPT_DIALOG
key ^G
wait 300
mouse 86 257
down
mouse 82 252
mouse 76 246
key esc" 0 --live --model full

echo "live drag: ok"
