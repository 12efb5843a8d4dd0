# Typed designs that once ended the program, run through the batch commands with the
# arithmetic traps on: each is accepted or refused with its design message, never a
# fault.
source "$(dirname "$0")/lib/common.bash"

# design arguments | expected exit status | expected message (refusals)
cases=(
  # A 50 dB taper at a 1.64 degree edge: the feed's field far off its axis underflows.
  "D=964.3 Vs=296.91 dc=87.93 L=241.2 ThetaE=1.64 Tf=50.69 ThetaP=-2.89 PhiCut=148.15|0|"
  # The start-up design with a 50 degree edge angle: the second solver pass turns the
  # subreflector's tilt past pi.
  "ThetaE=50|1|Design optimization not possible!"
  # Edge angles of 90 degrees and more: the feed exponent has no value there.
  "ThetaE=90|1|If you really want blockage, go for a symmetric design."
  "ThetaE=179|1|If you really want blockage, go for a symmetric design."
  # A Cassegrain subreflector as high as the aperture is wide.
  "Cassegrain Vs=100|1|Design optimization not possible!"
)
for c in "${cases[@]}"; do
  IFS='|' read -r args status message <<< "$c"
  set +e
  # shellcheck disable=SC2086
  "$VORTAN" --pattern $args > out.txt 2> err.txt
  got=$?
  set -e
  [ "$got" -eq "$status" ] || { cat err.txt >&2; fail "--pattern $args: status $got, expected $status"; }
  if [ -n "$message" ]; then
    # The message, then the design it refused.
    [[ "$(cat err.txt)" == "vortan: design refused: $message ("*")" ]] ||
      fail "--pattern $args: '$(cat err.txt)'"
  else
    [ ! -s err.txt ] || fail "--pattern $args wrote on stderr: $(cat err.txt)"
    [ "$(wc -l < out.txt)" -eq 4 ] || fail "--pattern $args: no figure lines"
  fi
done
echo "typed designs: ok"
