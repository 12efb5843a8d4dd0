# Probes of screen pictures and exported files for whole-program tests. Regions are
# given as X Y W H in screen pixels; colours as ImageMagick's hex form (#FF00FF).

# count_colour FILE X Y W H HEX: how many pixels of the region have that colour.
count_colour() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -format %c histogram:info: \
    | awk -v c="$6" 'toupper($3) == toupper(c) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# region_pixels FILE X Y W H: the region's raw RGB bytes as a hash, to compare regions.
region_pixels() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage rgb:- | md5sum | cut -d' ' -f1
}

# le_value FILE OFFSET SIZE: an unsigned little-endian field of a binary file.
le_value() {
  od -A n -t "u$3" -j "$2" -N "$3" --endian=little "$1" | tr -d ' '
}

# expect_bitmap_layout FILE: the exported bitmap's size, headers and its palette with
# black and white exchanged.
expect_bitmap_layout() {
  local f="$1"
  [ -f "$f" ] || fail "$f was not written"
  [ "$(stat -c %s "$f")" -eq 153718 ] || fail "$f has $(stat -c %s "$f") bytes, expected 153718"
  [ "$(head -c 2 "$f")" = "BM" ] || fail "$f does not start with BM"
  local field
  for field in "2 4 153718" "10 4 118" "14 4 40" "18 4 640" "22 4 480" "26 2 1" "28 2 4" \
    "30 4 0" "46 4 0"; do
    set -- $field
    [ "$(le_value "$f" "$1" "$2")" = "$3" ] || fail "$f: field at $1 is $(le_value "$f" "$1" "$2"), expected $3"
  done
  local palette
  palette=$(od -A n -t x1 -j 54 -N 64 "$f" | tr -d ' \n')
  local expected="ffffff00800000000080000080800000000080008000800000808000c0c0c000"
  expected+="80808000ff00000000ff0000ffff00000000ff00ff00ff0000ffff0000000000"
  [ "$palette" = "$expected" ] || fail "$f palette: $palette"
}

# expect_same_pixels SNAP EXPORT: the export holds exactly the pixel bytes of a snap of
# the same screen (the two differ only in the palette).
expect_same_pixels() {
  cmp -s <(tail -c 153600 "$1") <(tail -c 153600 "$2") || fail "$2 does not hold the screen of $1"
}

# text_cells FILE X Y N: the N cells of 8 x 8 pixels from (X, Y) rightwards, one line
# each, as 64 digits (1 where the pixel is not black): a row of text in the 8 x 8 font.
text_cells() {
  convert "$1" -crop "$((8 * $4))x8+${2}+${3}" +repage txt:- | awk -F'[ ,:]+' -v n="$4" '
    NR > 1 { cell = int($1 / 8); bit[cell, ($2 * 8) + ($1 % 8)] = ($0 ~ /#000000/) ? 0 : 1 }
    END { for (c = 0; c < n; c++) { s = ""; for (k = 0; k < 64; k++) s = s bit[c, k]; print s } }'
}

# expect_text FILE X Y TEXT: the screen shows TEXT in the 8 x 8 font from (X, Y), as far
# as the picture can tell without the font: a blank cell for every space and only there,
# the same glyph for the same character and a different one for a different character,
# and nothing in the cell after the text.
expect_text() {
  local text="$4" n=$((${#4} + 1))
  text_cells "$1" "$2" "$3" "$n" | awk -v text="$text" -v n="$n" '
    { cell[NR - 1] = "c" $0 } # compared as text, never as numbers
    END {
      blank = "c" sprintf("%064d", 0)
      for (i = 0; i < n; i++) {
        c = i < n - 1 ? substr(text, i + 1, 1) : " "
        if ((c == " ") != (cell[i] == blank)) { printf "cell %d (\"%s\") is %s\n", i, c, c == " " ? "drawn" : "blank"; exit 1 }
        for (j = 0; j < i; j++) {
          d = substr(text, j + 1, 1)
          if ((c == d) != (cell[i] == cell[j])) { printf "cells %d and %d (\"%s\", \"%s\")\n", j, i, d, c; exit 1 }
        }
      }
    }' >&2 || fail "$1 does not show \"$text\" at ($2, $3)"
}
