#!/usr/bin/env bash
# Draws the README's band example: a 1.2 m offset Gregorian across 10.7-12.75 GHz, its
# gain and aperture efficiency against the frequency, and prints its band table.
# Usage: scripts/make-band-plot.sh [path/to/vortan]
set -euo pipefail
exe=$(realpath -m "${1:-$(dirname "$0")/../build/release/vortan}") # named from the caller's folder
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
design=(D=1.2m Vs=180mm dc=168mm L=804mm ThetaE=14 Gregorian)
"$exe" --sweep freq=10.7:12.75:0.05GHz "${design[@]}" --figures full --out "$tmp/band.tsv" \
  --plot docs/images/band-sweep.png --x freq --y gain_dBi,eff_pct
echo "wrote docs/images/band-sweep.png"
"$exe" --sweep freq=10.7,11.2,11.7,12.2,12.75GHz "${design[@]}" --figures full --budget

# The same antenna fed by a corrugated horn (a = 60 mm, slant length 600 mm) whose waist
# lies at F2 at 11.7 GHz: its beam narrows with the frequency and moves off F2.
horn=(--freq 11.7GHz --feed horn:a=60mm,R=600mm)
"$exe" --sweep freq=10.7:12.75:0.05GHz "${design[@]}" "${horn[@]}" --figures full \
  --out "$tmp/horn.tsv" --plot docs/images/band-horn.png --x freq --y gain_dBi,eff_pct
echo "wrote docs/images/band-horn.png"
"$exe" --sweep freq=10.7,11.2,11.7,12.2,12.75GHz "${design[@]}" "${horn[@]}" --figures full --budget
