#!/usr/bin/env bash
# Makes the README's pictures from the program itself: a replay accepts the start-up
# dialog, snaps the design screen, runs the full gain cut (Ctrl-G) and snaps it; the
# bitmaps become PNGs under docs/, enlarged by a whole factor.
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

convert "$work/design.bmp" -filter point -resize 200% "$root/docs/design-screen.png"
convert "$work/gain.bmp" -filter point -resize 200% "$root/docs/gain-pattern.png"
echo "wrote docs/design-screen.png docs/gain-pattern.png"
