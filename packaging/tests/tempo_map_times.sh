#!/usr/bin/env bash
# A song with a tempo change on every beat, on the MIDI clock grid and 7
# ticks off it, packaged and rendered by the real programs: every stroke
# sounds within 2 ms of its time in the file's own tempo map, and the render
# sounds like FluidSynth's rendering of the file at one tempo (its own
# player drifts over so many tempo changes).
#   tempo_map_times.sh <kestrun_make_show> <kestrun_play> <sound_alike.py> <exact_time_ref.py> <work folder>
set -uo pipefail
make_show=$1 play=$2 judge=$3 exact=$4 work=$5
here=$(dirname "$0")
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
command -v fluidsynth >/dev/null || { echo "missing fluidsynth: scripts/bootstrap.sh installs it"; exit 1; }

rm -rf "$work" && mkdir -p "$work"
failed=0
for offset in 0 7; do
  dir=$work/off-$offset
  mkdir -p "$dir"
  song=$dir/song.mid
  /usr/bin/python3 "$here/tempo_map_times.py" write "$song" "$offset" || exit 1
  if ! "$make_show" --name "Tempo $offset" --out "$dir/show" "$song" >"$dir/make_show.log" 2>&1; then
    cat "$dir/make_show.log"
    exit 1
  fi
  if ! "$play" "$dir/show" --data "$dir/data" --song 1 --one-song --sink "wav:$dir/test.wav" >"$dir/play.log" 2>&1; then
    cat "$dir/play.log"
    exit 1
  fi
  echo -n "tempo changes $offset ticks after the beat: "
  /usr/bin/python3 "$here/tempo_map_times.py" check "$song" "$dir/test.wav" || failed=1
  /usr/bin/python3 "$exact" "$song" "$dir/exact.mid" || exit 1
  fluidsynth -ni -g 0.2 -r 44100 -F "$dir/ref.wav" "$soundfont" "$dir/exact.mid" >/dev/null 2>&1
  echo -n "  against FluidSynth: "
  /usr/bin/python3 "$judge" "$dir/ref.wav" "$dir/test.wav" || failed=1
done
exit $failed
