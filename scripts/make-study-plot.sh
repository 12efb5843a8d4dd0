#!/usr/bin/env bash
# Draws the README's design-study example: the taper sweep of the start-up antenna.
# Usage: scripts/make-study-plot.sh [path/to/vortan]
set -euo pipefail
exe=$(realpath -m "${1:-$(dirname "$0")/../build/release/vortan}") # named from the caller's folder
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --sweep Tf=6:20:0.25 ThetaE=10,14,18 --figures full --out "$tmp/taper.tsv" \
  --plot docs/images/taper-sweep.png --x Tf --y eff_pct,spill_dB
echo "wrote docs/images/taper-sweep.png"
