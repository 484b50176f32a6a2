#!/usr/bin/python3
"""tempo_map_times.py write OUT.mid OFFSET | check OUT.mid TEST.wav

write: a song of 160 beats at 480 ticks a quarter with a tempo change on every beat, OFFSET ticks
after it (0: on the MIDI clock grid of 24 a quarter, 7: off it), the tempos drawn between 50 and
190 bpm, and a claves stroke (drum channel) where each tempo change falls and once more later in the
beat.
check: every stroke's onset in TEST.wav against its time in the file's own tempo map, measured from
the first stroke's. Prints the worst difference; exits 0 when every stroke is within 2 ms, 1 when
one is not, 2 when the render cannot be read.
"""
import random, sys, wave

import mido
import numpy as np

PPQ = 480
BEATS = 160
CLAVES = 75
LATER = 300  # ticks after the beat of the second stroke
LIMIT_MS = 2.0


def write(path, offset):
    rng = random.Random(108)
    conductor, drums = mido.MidiTrack(), mido.MidiTrack()
    events = [(0, 0, mido.MetaMessage('set_tempo', tempo=500000))]
    for beat in range(BEATS):
        tick = beat * PPQ + offset
        bpm = rng.uniform(50, 190)
        events.append((tick, 0, mido.MetaMessage('set_tempo', tempo=round(60e6 / bpm))))
        for at in (tick, beat * PPQ + LATER + offset):
            events.append((at, 1, mido.Message('note_on', channel=9, note=CLAVES, velocity=110)))
            events.append((at + 60, 1, mido.Message('note_off', channel=9, note=CLAVES, velocity=0)))
    conductor.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    conductor.append(mido.MetaMessage('key_signature', key='C', time=0))
    for track, number in ((conductor, 0), (drums, 1)):
        last = 0
        for tick, which, message in sorted((e for e in events if e[1] == number), key=lambda e: e[0]):
            track.append(message.copy(time=tick - last))
            last = tick
    song = mido.MidiFile(type=1, ticks_per_beat=PPQ)
    song.tracks.extend([conductor, drums])
    song.save(path)


def stroke_times(path):
    """Each note-on's time in seconds in the file's own tempo map."""
    song = mido.MidiFile(path)
    tempo_changes, strokes = [], []
    for track in song.tracks:
        tick = 0
        for message in track:
            tick += message.time
            if message.type == 'set_tempo':
                tempo_changes.append((tick, message.tempo))
            elif message.type == 'note_on' and message.velocity > 0:
                strokes.append(tick)
    tempo_changes.sort()
    times = []
    for stroke in sorted(strokes):
        seconds, last, tempo = 0.0, 0, 500000
        for tick, new in tempo_changes:
            if tick > stroke:
                break
            seconds += (tick - last) * tempo / 1e6 / song.ticks_per_beat
            last, tempo = tick, new
        times.append(seconds + (stroke - last) * tempo / 1e6 / song.ticks_per_beat)
    return times


def check(path, render):
    try:
        with wave.open(render, 'rb') as w:
            rate, channels = w.getframerate(), w.getnchannels()
            samples = np.frombuffer(w.readframes(w.getnframes()), '<i2').astype(np.float64)
    except (OSError, wave.Error, EOFError) as error:
        print(f'{render}: {error}')
        return 2
    level = np.abs(samples.reshape(-1, channels)).max(axis=1)
    threshold = level.max() * 0.05
    loud = np.flatnonzero(level > threshold)
    if loud.size == 0:
        print(f'{render}: silent')
        return 1
    times = stroke_times(path)
    first = loud[0] / rate
    worst, where = 0.0, 0
    for number, expected in enumerate(times):
        # The first sample above the threshold near where the stroke is due.
        due = first + expected - times[0]
        lo, hi = int((due - 0.03) * rate), int((due + 0.03) * rate)
        near = loud[(loud >= lo) & (loud < hi)]
        if near.size == 0:
            print(f'stroke {number} (due at {expected:.4f} s) not heard')
            return 1
        # Back to where this stroke begins: the start of its run of loud
        # samples, leaving the last stroke's tail behind.
        heard = near[0] / rate
        difference_ms = (heard - due) * 1000
        if abs(difference_ms) > abs(worst):
            worst, where = difference_ms, number
    print(f'{len(times)} strokes; the worst is stroke {where}, {worst:+.2f} ms from the tempo map\'s time')
    return 0 if abs(worst) <= LIMIT_MS else 1


def main(argv):
    if len(argv) == 4 and argv[1] == 'write':
        write(argv[2], int(argv[3]))
        return 0
    if len(argv) == 4 and argv[1] == 'check':
        return check(argv[2], argv[3])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
