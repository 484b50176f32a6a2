#!/usr/bin/env bash
# A 20-staff score exported on two MIDI ports (two_port_score.py) becomes a
# show whose every staff plays on its own instrument: packaged and rendered
# by the real programs, it must sound like FluidSynth's renderings of the two
# ports' staves, rendered apart and mixed. The same score without its port
# events (port 2's staves on port 1's channels) must not: that keeps the
# check able to hear a staff on another staff's instrument.
#   two_port_score.sh <kestrun_make_show> <kestrun_play> <sound_alike.py> <work folder>
# Exit 0 when both verdicts hold, 1 otherwise.
set -uo pipefail
make_show=$1 play=$2 judge=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
python=/usr/bin/python3

command -v fluidsynth >/dev/null || { echo "missing fluidsynth: scripts/bootstrap.sh installs it"; exit 1; }
[[ -f $soundfont ]] || { echo "missing $soundfont (timgm6mb-soundfont)"; exit 1; }

rm -rf "$work" && mkdir -p "$work" || exit 1
"$python" "$here/two_port_score.py" "$work" || exit 1

for part in port1 port2; do
  fluidsynth -ni -g 0.2 -r 44100 -F "$work/$part.wav" "$soundfont" "$work/$part.mid" >/dev/null 2>&1 ||
    { echo "fluidsynth failed on $part.mid"; exit 1; }
done
"$python" "$here/two_port_score.py" --mix "$work/port1.wav" "$work/port2.wav" "$work/ref.wav" || exit 1

# Packages one file as a show of one song and renders it; prints the render's path.
render() {
  local name=$1
  if ! "$make_show" --name "Two Ports" --out "$work/$name-show" "$work/$name.mid" >"$work/$name-make.log" 2>&1; then
    cat "$work/$name-make.log" >&2
    return 1
  fi
  if ! "$play" "$work/$name-show" --data "$work/$name-data" --song 1 --one-song --seconds 20 \
      --sink "wav:$work/$name.wav" >"$work/$name-play.log" 2>&1; then
    cat "$work/$name-play.log" >&2
    return 1
  fi
  echo "$work/$name.wav"
}

failed=0
score=$(render score) || exit 1
# The summary tells the staves of port 2 by their port.
if ! grep -q '"Staff 16": Church Organ, port 2, channel 1' "$work/score-make.log"; then
  echo "the summary does not name port 2:"
  cat "$work/score-make.log"
  failed=1
fi
verdict=$("$python" "$judge" "$work/ref.wav" "$score")
status=$?
echo "score on two ports: $verdict"
((status == 0)) || failed=1

merged=$(render merged) || exit 1
verdict=$("$python" "$judge" "$work/ref.wav" "$merged")
status=$?
echo "score without its ports (must differ): $verdict"
((status == 1)) || failed=1
exit $failed
