#!/usr/bin/env bash
# Packages real outside MIDI files into a show as they are, renders each song
# with the console player and asks sound_alike.py whether it sounds like
# FluidSynth's own rendering of the file with the program's SoundFont.
#   sounds_like_files.sh <kestrun_make_show> <kestrun_play> <sound_alike.py> <work folder> <set> <shard> <shards>
# <set>: "openmsx" (the game music of Debian's openttd-openmsx) or "abc" (the
# examples of Debian's abcmidi, converted with abc2midi here). Songs whose
# place (from 0) modulo <shards> is <shard> are rendered and judged, so
# ctest can spread one set over the processors. <shard> "commit": the
# checkout's commit picks the shard, so that an ordinary run judges a part
# of each set and every song is judged over a few commits (shard 0 where the
# checkout has no git history). Exit 0 when every song judged is alike, 1
# when one is not or a step fails.
set -uo pipefail
make_show=$1 play=$2 judge=$3 work=$4 set=$5 shard=$6 shards=$7
folder=$work/$set-$shard

if [[ $shard == commit ]]; then
  head=$(git -C "$(dirname "$0")" rev-parse HEAD 2>/dev/null) || head=
  if [[ $head =~ ^[0-9a-f]{40}$ ]]; then
    head=${head:0:7}
    shard=$((16#$head % shards))
    echo "commit $head: songs $((shard + 1)), $((shard + 1 + shards)), ... of the set"
  else
    shard=0
    echo "no git history: songs 1, $((1 + shards)), ... of the set"
  fi
fi
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2

need() { command -v "$1" >/dev/null || { echo "missing $1: scripts/bootstrap.sh installs it"; exit 1; }; }
need fluidsynth
[[ -f $soundfont ]] || { echo "missing $soundfont (timgm6mb-soundfont)"; exit 1; }

rm -rf "$folder" && mkdir -p "$folder/midi" "$folder/renders"
case $set in
  openmsx)
    mapfile -t files < <(dpkg -L openttd-openmsx 2>/dev/null | grep '\.mid$' | LC_ALL=C sort)
    ;;
  abc)
    need abc2midi
    files=()
    for abc in $(dpkg -L abcmidi 2>/dev/null | grep '/examples/.*\.abc$' | LC_ALL=C sort); do
      mid=$folder/midi/$(basename "$abc" .abc).mid
      abc2midi "$abc" -o "$mid" >/dev/null 2>&1 || { echo "abc2midi failed on $abc"; exit 1; }
      files+=("$mid")
    done
    ;;
  *) echo "unknown set $set"; exit 1 ;;
esac
((${#files[@]} > 0)) || { echo "no files of the $set set: scripts/bootstrap.sh installs them"; exit 1; }

# The files as they are, in the order given, so song N is the Nth file.
if ! "$make_show" --name "Sound Check" --out "$folder/show" "${files[@]}" >"$folder/make_show.log" 2>&1; then
  cat "$folder/make_show.log"
  exit 1
fi

failed=0
for i in "${!files[@]}"; do
  ((i % shards == shard)) || continue
  file=${files[$i]} song=$((i + 1))
  ref=$folder/renders/$song-ref.wav test=$folder/renders/$song-test.wav
  fluidsynth -ni -g 0.2 -r 44100 -F "$ref" "$soundfont" "$file" >/dev/null 2>&1
  seconds=$(/usr/bin/python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate() + 10)' "$ref")
  if ! "$play" "$folder/show" --data "$folder/data-$song" --song "$song" --one-song --seconds "$seconds" \
      --sink "wav:$test" >"$folder/renders/$song-play.log" 2>&1; then
    echo "FAILED to render song $song ($(basename "$file")):"
    cat "$folder/renders/$song-play.log"
    failed=1
    continue
  fi
  verdict=$(/usr/bin/python3 "$judge" "$ref" "$test")
  status=$?
  echo "song $song $(basename "$file"): $verdict"
  if ((status != 0)); then failed=1; fi
  rm -f "$ref" "$test"
done
exit $failed
