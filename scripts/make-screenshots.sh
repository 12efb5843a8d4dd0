#!/usr/bin/env bash
# Makes the README's pictures from the program itself: a replay accepts the start-up
# dialog, snaps the design screen, runs the full gain cut (Ctrl-G) and snaps it; a
# second one, in live mode, snaps a drag of the feed after Ctrl-G; the
# bitmaps become PNGs under docs/, enlarged by a whole factor. The PNGs carry no time
# chunk, and a committed PNG whose pixels did not change is left as it is.
#   scripts/make-screenshots.sh [VORTAN_EXE]     (make screenshots builds and runs it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath -m "${1:-$root/build/release/vortan}") # the replay runs in a scratch folder
[ -x "$exe" ] || { echo "make-screenshots: no program at $exe (run make release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  for _ in 1 2 3 4 5 6 7 8 9; do echo "key enter"; done # the nine dialog rows
  echo "wait 2"
  echo "snap design.bmp"
  echo "key ^G"
  echo "wait 300" # the cut runs to its end before the next key
  echo "snap gain.bmp"
  echo "key esc"
} > "$work/screens.replay"
(cd "$work" && "$exe" --replay screens.replay)

{
  for _ in 1 2 3 4 5 6 7 8 9; do echo "key enter"; done
  echo "key ^G"
  echo "wait 300"
  echo "mouse 151 286"
  echo "down"
  for step in 1 2 3 4 5 6 7 8; do echo "mouse $((151 - 4 * step)) $((286 + 3 * step))"; done
  echo "wait 2"
  echo "snap live.bmp" # the handle still held: the live cut over the grab's in grey
  echo "up"
  echo "wait 3"
  echo "key esc"
} > "$work/live.replay"
(cd "$work" && "$exe" --replay live.replay --live)

# install_png BITMAP NAME: docs/NAME.png from the bitmap, replaced only when a pixel
# differs (compare prints the number of differing pixels, or fails on another size).
install_png() {
  local new="$work/$2.png" old="$root/docs/$2.png" differ
  convert "$1" -filter point -resize 200% -define png:exclude-chunks=date,time "$new"
  differ=$( (compare -metric AE "$new" "$old" null: 2>&1 || true) | head -n 1)
  if [ -f "$old" ] && [ "$differ" = "0" ]; then
    echo "docs/$2.png: no pixel changed"
  else
    cp "$new" "$old"
    echo "wrote docs/$2.png"
  fi
}
install_png "$work/design.bmp" design-screen
install_png "$work/gain.bmp" gain-pattern
install_png "$work/live.bmp" live-drag
