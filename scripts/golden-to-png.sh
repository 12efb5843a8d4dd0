#!/usr/bin/env bash
# Shows a text golden of the plot tests (one hexadecimal colour index per pixel) as a
# PNG, in the screen's 16 colours, enlarged by a whole factor, with no time chunk (the
# same golden always gives the same file).
#   scripts/golden-to-png.sh tests/display/golden/antenna_startup.txt out.png [scale]
# Rebaseline the goldens with: VORTAN_REBASELINE=1 <build>/tests/test_display
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 GOLDEN.txt OUT.png [SCALE]" >&2
  exit 2
fi
golden=$1
out=$2
scale=${3:-2}
awk '
  BEGIN {
    split("000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF", hex, " ")
    digits = "0123456789abcdef"
    for (i = 1; i <= 16; i++) {
      rgb = ""
      for (j = 0; j < 3; j++) rgb = rgb sprintf(" %d", (index(digits, tolower(substr(hex[i], 2*j+1, 1))) - 1) * 16 + index(digits, tolower(substr(hex[i], 2*j+2, 1))) - 1)
      colour[substr(digits, i, 1)] = rgb
    }
  }
  /^#/ { next }
  { rows[++height] = $0; if (length($0) > width) width = length($0) }
  END {
    print "P3"; print width, height; print 255
    for (y = 1; y <= height; y++) {
      line = ""
      for (x = 1; x <= width; x++) line = line colour[substr(rows[y], x, 1)]
      print line
    }
  }' "$golden" | convert ppm:- -filter point -resize "$((scale * 100))%" \
    -define png:exclude-chunks=date,time "$out"
echo "wrote $out"
