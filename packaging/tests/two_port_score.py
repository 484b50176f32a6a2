#!/usr/bin/python3
"""A score of 20 staves as notation programs export one past 16 channels, and its references.

two_port_score.py FOLDER
    Writes into FOLDER:
      score.mid   the export: staves 1-15 on port 1 (channels 1-15, channel 10 a drum set), staves
                  16-20 on port 2 (channels 1-4 and 10), each track with its MIDI port event
                  (FF 21 01 pp) at its start, every staff on an instrument of its own
      port1.mid   the staves of port 1 alone, port2.mid those of port 2 alone, on the same
                  channels: what FluidSynth's own player renders apart as the reference
      merged.mid  the export without its port events: port 2's staves on port 1's channels, as a
                  player that ignores ports hears them (it must not sound like the score)
    Each staff plays two notes in a slot of its own, one staff after the other, so that every
    staff's instrument is heard alone.
two_port_score.py --mix A.wav B.wav OUT.wav
    Mixes two 16-bit renderings sample by sample (the shorter padded with silence), as one
    synthesizer playing both ports sounds.
Needs mido and numpy (Debian: python3-mido, python3-numpy); run it with /usr/bin/python3.
"""
import os
import sys
import wave

import mido
import numpy as np

PPQ = 480
TEMPO = 400000  # 150 quarters a minute: a slot of one quarter is 0.4 s
DRUMS = 9

# (port from 0, channel from 0, program or None for a drum set, the two keys it plays)
STAVES = [
    (0, 0, 0, (60, 67)),    # Acoustic Grand Piano
    (0, 1, 40, (72, 76)),   # Violin
    (0, 2, 56, (67, 72)),   # Trumpet
    (0, 3, 73, (79, 84)),   # Flute
    (0, 4, 42, (48, 55)),   # Cello
    (0, 5, 71, (62, 69)),   # Clarinet
    (0, 6, 57, (53, 58)),   # Trombone
    (0, 7, 46, (64, 71)),   # Orchestral Harp
    (0, 8, 68, (74, 77)),   # Oboe
    (0, DRUMS, None, (36, 38)),  # Drum Set: bass drum, snare
    (0, 10, 60, (58, 65)),  # French Horn
    (0, 11, 11, (76, 79)),  # Vibraphone
    (0, 12, 65, (61, 68)),  # Alto Sax
    (0, 13, 12, (69, 74)),  # Marimba
    (0, 14, 43, (40, 47)),  # Contrabass
    (1, 0, 19, (60, 67)),   # Church Organ, on port 1's piano channel
    (1, 1, 13, (72, 76)),   # Xylophone, on port 1's violin channel
    (1, 2, 24, (67, 72)),   # Acoustic Guitar (nylon), on port 1's trumpet channel
    (1, 3, 30, (55, 62)),   # Distortion Guitar, on port 1's flute channel
    (1, DRUMS, None, (56, 75)),  # Auxiliary Percussion: cowbell, claves
]


def conductor():
    track = mido.MidiTrack()
    track.append(mido.MetaMessage('track_name', name='Two Port Score', time=0))
    track.append(mido.MetaMessage('set_tempo', tempo=TEMPO, time=0))
    track.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    track.append(mido.MetaMessage('end_of_track', time=len(STAVES) * PPQ))
    return track


def staff(number, port, channel, program, keys, with_port):
    track = mido.MidiTrack()
    track.append(mido.MetaMessage('track_name', name=f'Staff {number}', time=0))
    if with_port:
        track.append(mido.MetaMessage('midi_port', port=port, time=0))
    if program is not None:
        track.append(mido.Message('program_change', channel=channel, program=program, time=0))
    start = (number - 1) * PPQ
    eighth = PPQ // 2
    track.append(mido.Message('note_on', channel=channel, note=keys[0], velocity=100, time=start))
    track.append(mido.Message('note_off', channel=channel, note=keys[0], velocity=0, time=eighth))
    track.append(mido.Message('note_on', channel=channel, note=keys[1], velocity=100, time=0))
    track.append(mido.Message('note_off', channel=channel, note=keys[1], velocity=0, time=eighth))
    track.append(mido.MetaMessage('end_of_track', time=0))
    return track


def write(path, ports, with_port):
    song = mido.MidiFile(type=1, ticks_per_beat=PPQ)
    song.tracks.append(conductor())
    for number, (port, channel, program, keys) in enumerate(STAVES, start=1):
        if port in ports:
            song.tracks.append(staff(number, port, channel, program, keys, with_port))
    song.save(path)


def mix(first, second, out):
    samples, params = [], None
    for path in (first, second):
        with wave.open(path, 'rb') as w:
            if w.getsampwidth() != 2:
                sys.exit(f'{path}: not 16-bit')
            params = params or w.getparams()
            samples.append(np.frombuffer(w.readframes(w.getnframes()), '<i2').astype(np.int32))
    length = max(len(s) for s in samples)
    total = sum(np.pad(s, (0, length - len(s))) for s in samples)
    with wave.open(out, 'wb') as w:
        w.setparams(params)
        w.writeframes(np.clip(total, -32768, 32767).astype('<i2').tobytes())


def main(args):
    if len(args) == 4 and args[0] == '--mix':
        mix(*args[1:])
        return
    if len(args) != 1:
        sys.exit(__doc__)
    folder = args[0]
    write(os.path.join(folder, 'score.mid'), {0, 1}, True)
    write(os.path.join(folder, 'port1.mid'), {0}, False)
    write(os.path.join(folder, 'port2.mid'), {1}, False)
    write(os.path.join(folder, 'merged.mid'), {0, 1}, False)


if __name__ == '__main__':
    main(sys.argv[1:])
