#!/usr/bin/env bash
# Draws the README's design-study example: the taper sweep of the start-up antenna.
# Usage: scripts/make-study-plot.sh [path/to/vortan]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/release/vortan}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --sweep Tf=6:20:0.25 ThetaE=10,14,18 --figures full --out "$tmp/taper.tsv" \
  --plot docs/images/taper-sweep.png --x Tf --y eff_pct,spill_dB
echo "wrote docs/images/taper-sweep.png"
