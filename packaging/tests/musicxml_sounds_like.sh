#!/usr/bin/env bash
# Real MusicXML exports packaged as they are: the demo scores of Debian's
# musescore3-common and musescore-common, exported by mscore3 as MusicXML
# (plain and compressed) and as MIDI, each rendered by the console player
# from the MusicXML show and judged by sound_alike.py against FluidSynth's
# rendering of mscore3's own MIDI export.
#   musicxml_sounds_like.sh <kestrun_make_show> <kestrun_play> <sound_alike.py> <work folder>
# The demo scores whose MIDI export plays what their MusicXML export does not
# say are left out: Brassed_Up and Unclaimed_Gift swing their eighths (no
# MusicXML 3.1 element holds swing), Dynamic_Strings plays single-note
# dynamics as controller 2, both Reunions stretch their fermatas, and
# Triumph's MusicXML ends its first ending a bar before its MIDI does.
# Exit 0 when every score is alike, 1 when one is not or a step fails.
set -uo pipefail
make_show=$1 play=$2 judge=$3 work=$4
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
need() { command -v "$1" >/dev/null || { echo "missing $1: scripts/bootstrap.sh installs it"; exit 1; }; }
need fluidsynth
need mscore3
[[ -f $soundfont ]] || { echo "missing $soundfont (timgm6mb-soundfont)"; exit 1; }

rm -rf "$work" && mkdir -p "$work/scores" "$work/renders" "$work/home"
# Each score and the form it is exported in.
declare -A forms=([All_Dudes]=mxl [Fugue_1]=musicxml)
scores=()
for name in All_Dudes Fugue_1; do
  source=$( (dpkg -L musescore3-common musescore-common 2>/dev/null) | grep "/demos/$name\.msc[xz]$" | head -1)
  [[ -n $source ]] || { echo "missing the demo score $name: scripts/bootstrap.sh installs musescore3-common and musescore-common"; exit 1; }
  for form in "${forms[$name]}" mid; do
    # mscore3 keeps its settings in the home folder it is given.
    if ! HOME=$work/home XDG_CONFIG_HOME=$work/home QT_QPA_PLATFORM=offscreen timeout 120 \
        mscore3 -o "$work/scores/$name.$form" "$source" >"$work/scores/$name-$form.log" 2>&1 ||
        [[ ! -s $work/scores/$name.$form ]]; then
      echo "mscore3 could not export $source as .$form:"; cat "$work/scores/$name-$form.log"; exit 1
    fi
  done
  scores+=("$work/scores/$name.${forms[$name]}")
done

if ! "$make_show" --name "Demo Scores" --out "$work/show" "${scores[@]}" >"$work/make_show.log" 2>&1; then
  cat "$work/make_show.log"
  exit 1
fi
cat "$work/make_show.log"

failed=0
song=0
for score in "${scores[@]}"; do
  song=$((song + 1))
  name=$(basename "${score%.*}")
  ref=$work/renders/$name-ref.wav test=$work/renders/$name-test.wav
  fluidsynth -ni -g 0.2 -r 44100 -F "$ref" "$soundfont" "$work/scores/$name.mid" >/dev/null 2>&1
  seconds=$(/usr/bin/python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate() + 10)' "$ref")
  if ! "$play" "$work/show" --data "$work/data-$song" --song "$song" --one-song --seconds "$seconds" \
      --sink "wav:$test" >"$work/renders/$name-play.log" 2>&1; then
    echo "FAILED to render $name:"
    cat "$work/renders/$name-play.log"
    failed=1
    continue
  fi
  verdict=$(/usr/bin/python3 "$judge" "$ref" "$test")
  status=$?
  echo "$name: $verdict"
  if ((status != 0)); then failed=1; fi
  rm -f "$ref" "$test"
done
exit $failed
