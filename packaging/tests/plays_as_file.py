#!/usr/bin/python3
"""Small MIDI files written here, packaged with kestrun_make_show, rendered
with kestrun_play's WAV sink, and heard as FluidSynth's own player plays
them (levels at a time after the moment that matters).

  plays_as_file.py <kestrun_make_show> <kestrun_play> <work folder> <case>

Cases:
  tick-order     a note released and the sustain pedal pressed on one tick,
                 in both orders: released first it stops, pedal first it rings.
  master-volume  a held chord faded by General MIDI master volume messages:
                 the render's level follows each step as the channel volume
                 does (40 log10 of the factor, in dB). FluidSynth's player
                 leaves the master volume alone, so its level is only shown.
  reset          a GM and a GS reset, each addressed to every device, in the
                 middle of a song that set its own volume and program: the
                 sound stops and the next notes play as after FluidSynth's
                 reset.
Exit 0 when the renders sound as expected, 1 otherwise (with the levels).
"""
import os
import shutil
import subprocess
import sys
import wave

import mido
import numpy as np

SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
PPQN = 480  # at the default 120 bpm a beat is half a second
SECONDS_PER_TICK = 0.5 / PPQN


def write_song(path, messages, name="Piano"):
    """One track of (tick, message) pairs in the order given at each tick."""
    song = mido.MidiFile(ticks_per_beat=PPQN)
    track = mido.MidiTrack()
    song.tracks.append(track)
    track.append(mido.MetaMessage("track_name", name=name, time=0))
    now = 0
    for tick, message in messages:
        track.append(message.copy(time=tick - now))
        now = tick
    song.save(path)


def levels(path, windows):
    """The level in dB of each (start, length) window in seconds after the first sound."""
    with wave.open(path) as w:
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(float)
        rate = w.getframerate()
        frames = frames.reshape(-1, w.getnchannels()).mean(axis=1)
    loud = np.flatnonzero(np.abs(frames) > 100)
    if loud.size == 0:
        raise SystemExit(f"{path}: the render is silent")
    onset = loud[0]
    result = []
    for start, length in windows:
        part = frames[onset + int(start * rate):onset + int((start + length) * rate)]
        result.append(20 * np.log10(np.sqrt(np.mean(part ** 2)) + 1e-9) if part.size else -180.0)
    return result


class Show:
    def __init__(self, make_show, play, work):
        self.make_show, self.play, self.work = make_show, play, work

    def package(self, files):
        folder = os.path.join(self.work, "show")
        shutil.rmtree(folder, ignore_errors=True)
        done = subprocess.run([self.make_show, "--name", "As the file plays", "--out", folder, *files],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise SystemExit(f"kestrun_make_show failed:\n{done.stdout}{done.stderr}")
        return done.stdout

    def render(self, song, seconds):
        out = os.path.join(self.work, f"song-{song}.wav")
        done = subprocess.run([self.play, os.path.join(self.work, "show"), "--data", os.path.join(self.work, f"data-{song}"),
                               "--song", str(song), "--one-song", "--seconds", str(seconds), "--sink", f"wav:{out}"],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise SystemExit(f"kestrun_play failed on song {song}:\n{done.stdout}{done.stderr}")
        return out


def fluidsynth(midi):
    out = midi[:-4] + "-ref.wav"
    subprocess.run(["fluidsynth", "-ni", "-g", "0.2", "-r", "44100", "-F", out, SOUNDFONT, midi],
                   check=True, capture_output=True)
    return out


def tick_order(show, work):
    """Released then pedalled: the note stops; pedalled then released: it rings."""
    release_at = PPQN
    files = []
    for name, release_first in (("release-then-pedal", True), ("pedal-then-release", False)):
        off = mido.Message("note_off", note=48, velocity=0)
        down = mido.Message("control_change", control=64, value=127)
        both = [(release_at, off), (release_at, down)] if release_first else [(release_at, down), (release_at, off)]
        path = os.path.join(work, name + ".mid")
        write_song(path, [(0, mido.Message("program_change", program=0)), (0, mido.Message("note_on", note=48, velocity=100)),
                          *both, (4 * PPQN, mido.Message("control_change", control=64, value=0))])
        files.append(path)
    show.package(files)
    # A second after the release, well before the pedal lifts.
    window = [(release_at * SECONDS_PER_TICK + 1.0, 0.25)]
    heard = {}
    for song, path in enumerate(files, start=1):
        heard[path] = (levels(show.render(song, 3), window)[0], levels(fluidsynth(path), window)[0])
    (stopped, stopped_ref), (rings, rings_ref) = heard[files[0]], heard[files[1]]
    print(f"released then pedalled: {stopped:.1f} dB (FluidSynth {stopped_ref:.1f} dB)")
    print(f"pedalled then released: {rings:.1f} dB (FluidSynth {rings_ref:.1f} dB)")
    # The file's player: the pedal keeps the note only when it went down first.
    ok = rings_ref - stopped_ref > 20
    ok &= rings - stopped > 20 and abs(rings - rings_ref) < 3 and stopped < rings_ref - 20
    return ok


def sysex(*data):
    return mido.Message("sysex", data=list(data))


def master_volume(value):
    return sysex(0x7F, 0x7F, 0x04, 0x01, value & 0x7F, value >> 7)


def held_organ(steps):
    """An organ chord held for four seconds, with (tick, message) steps."""
    chord = [mido.Message("note_on", note=n, velocity=100) for n in (60, 64, 67)]
    offs = [(8 * PPQN, mido.Message("note_off", note=n, velocity=0)) for n in (60, 64, 67)]
    return [(0, mido.Message("program_change", program=19)), *[(0, m) for m in chord], *steps, *offs]


def master_volume_fade(show, work):
    """Full, then half, then an eighth of the master volume, a second each step."""
    path = os.path.join(work, "fade.mid")
    factors = [1.0, 0.5, 0.125]
    write_song(path, held_organ([(2 * PPQN * i, master_volume(round(16383 * f))) for i, f in enumerate(factors)]))
    show.package([path])
    windows = [(i + 0.5, 0.4) for i in range(len(factors))]
    heard = levels(show.render(1, 5), windows)
    reference = levels(fluidsynth(path), windows)
    ok = True
    for i, factor in enumerate(factors[1:], start=1):
        volume = int(100 * round(16383 * factor) / 16383 + 0.5)  # the channel volume it plays as
        expected = 40 * np.log10(volume / 100)
        step = heard[i] - heard[0]
        print(f"master volume x{factor}: {step:+.1f} dB (expected {expected:+.1f} dB; "
              f"FluidSynth's player {reference[i] - reference[0]:+.1f} dB)")
        ok &= abs(step - expected) < 2.0
    return ok


def resets(show, work):
    """Volume and program of the file's own, then a reset: as FluidSynth's player resets."""
    files = []
    for name, reset in (("gm", sysex(0x7E, 0x7F, 0x09, 0x01)),
                        ("gs", sysex(0x41, 0x7F, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41))):
        path = os.path.join(work, f"{name}-reset.mid")
        steps = [(0, mido.Message("control_change", control=7, value=40)), (2 * PPQN, reset),
                 (2 * PPQN, mido.Message("note_on", note=72, velocity=100))]
        write_song(path, held_organ(steps))
        files.append(path)
    show.package(files)
    # Before the reset, just after it (the chord stopped, a piano note struck), and later.
    windows = [(0.5, 0.4), (1.1, 0.3), (2.0, 0.4)]
    ok = True
    for song, path in enumerate(files, start=1):
        heard, reference = levels(show.render(song, 5), windows), levels(fluidsynth(path), windows)
        print(f"{os.path.basename(path)}: " + ", ".join(f"{h:.1f} dB (FluidSynth {r:.1f} dB)"
                                                       for h, r in zip(heard, reference)))
        ok &= all(abs(h - r) < 2.0 for h, r in zip(heard, reference))
    return ok


CASES = {"tick-order": tick_order, "master-volume": master_volume_fade, "reset": resets}


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in CASES:
        raise SystemExit(__doc__)
    make_show, play, work, case = sys.argv[1:]
    if shutil.which("fluidsynth") is None or not os.path.isfile(SOUNDFONT):
        raise SystemExit("missing fluidsynth or its SoundFont: scripts/bootstrap.sh installs them")
    work = os.path.join(work, case)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ok = CASES[case](Show(make_show, play, work), work)
    print("as the file plays" if ok else "NOT as the file plays")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
