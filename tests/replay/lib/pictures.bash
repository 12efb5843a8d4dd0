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
