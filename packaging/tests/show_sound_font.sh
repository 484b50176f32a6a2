#!/usr/bin/env bash
# A show made with its own SoundFont plays with it from a copy of its
# folder: kestrun_play's render of a short song sounds like FluidSynth's
# rendering of the file with that SoundFont, and unlike its rendering with
# the stock one; with that SoundFont cut short, it says so and plays with
# the stock one.
#   show_sound_font.sh <kestrun_make_show> <kestrun_play> <sound_alike.py> <work folder> <SoundFont>
set -uo pipefail
make_show=$1 play=$2 judge=$3 work=$4 soundfont=$5
command -v fluidsynth >/dev/null || { echo "missing fluidsynth: scripts/bootstrap.sh installs it"; exit 1; }
[[ -f $soundfont ]] || { echo "missing $soundfont: scripts/bootstrap.sh installs its package"; exit 1; }

rm -rf "$work" && mkdir -p "$work"
song=$work/song.mid
# Eight bars of strings, flute and bass over a drum groove, where the two
# SoundFonts' instruments differ in colour.
/usr/bin/python3 - "$song" <<'PY' || exit 1
import sys
import mido
song = mido.MidiFile(type=1, ticks_per_beat=480)
conductor = mido.MidiTrack([mido.MetaMessage('set_tempo', tempo=500000), mido.MetaMessage('time_signature')])
song.tracks.append(conductor)
parts = [(0, 48, [60, 64, 67, 72], 1920), (1, 73, [79, 81, 83, 84], 480), (2, 33, [36, 43, 41, 38], 960)]
for channel, program, notes, length in parts:
    track = mido.MidiTrack([mido.Message('program_change', channel=channel, program=program)])
    events = []
    for at in range(0, 8 * 1920, length):
        note = notes[(at // length) % len(notes)]
        events += [(at, mido.Message('note_on', channel=channel, note=note, velocity=90)),
                   (at + length - 20, mido.Message('note_off', channel=channel, note=note))]
    last = 0
    for at, message in sorted(events, key=lambda e: (e[0], e[1].type == 'note_on')):
        track.append(message.copy(time=at - last))
        last = at
    song.tracks.append(track)
drums, events = mido.MidiTrack(), []
for at in range(0, 8 * 1920, 480):
    for note in ([36] if at % 960 == 0 else [38]) + [42]:
        events += [(at, mido.Message('note_on', channel=9, note=note, velocity=100)),
                   (at + 120, mido.Message('note_off', channel=9, note=note))]
last = 0
for at, message in sorted(events, key=lambda e: (e[0], e[1].type == 'note_on')):
    drums.append(message.copy(time=at - last))
    last = at
song.tracks.append(drums)
song.save(sys.argv[1])
PY

if ! "$make_show" --name "Own Sound" --out "$work/made" --soundfont "$soundfont" "$song" >"$work/make_show.log" 2>&1; then
  cat "$work/make_show.log"
  exit 1
fi
# The copy is the show: the folder it was made in is gone.
cp -r "$work/made" "$work/copy" && rm -rf "$work/made"
if ! "$play" "$work/copy" --data "$work/data" --one-song --sink "wav:$work/test.wav" >"$work/play.log" 2>&1; then
  cat "$work/play.log"
  exit 1
fi
if grep -q "WARNING: The show's" "$work/play.log"; then
  cat "$work/play.log"
  exit 1
fi
fluidsynth -ni -g 0.2 -r 44100 -F "$work/ref.wav" "$soundfont" "$song" >/dev/null 2>&1
echo -n "with the show's own SoundFont: "
/usr/bin/python3 "$judge" "$work/ref.wav" "$work/test.wav" || exit 1
# And not like the stock SoundFont, which plays when the show's is lost.
fluidsynth -ni -g 0.2 -r 44100 -F "$work/stock.wav" /usr/share/sounds/sf2/TimGM6mb.sf2 "$song" >/dev/null 2>&1
echo -n "against the stock SoundFont: "
if /usr/bin/python3 "$judge" "$work/stock.wav" "$work/test.wav"; then
  echo "the show sounds like the stock SoundFont"
  exit 1
fi

# A copy whose SoundFont was cut short plays with the stock one and says so.
sf=$(ls "$work/copy/soundfont/"*)
truncate -s 1000000 "$sf"
if ! "$play" "$work/copy" --data "$work/data" --one-song --sink "wav:$work/damaged.wav" >"$work/damaged.log" 2>&1; then
  cat "$work/damaged.log"
  exit 1
fi
grep "WARNING: The show's SoundFont" "$work/damaged.log" || { echo "the damaged SoundFont was not named"; exit 1; }
echo -n "with its SoundFont cut short, against the stock SoundFont: "
/usr/bin/python3 "$judge" "$work/stock.wav" "$work/damaged.wav"
