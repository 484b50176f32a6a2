#!/usr/bin/env bash
# ./run.sh without a display plays the data folder's current show, the demo
# show when there is none, and its one-line notice says which; --console
# follows the same rule. run.sh runs in a checkout of its own whose build
# folder holds the real programs: its install and build steps have nothing
# to do there (a cmake that does nothing, a bootstrap that finds all there).
#   run_sh_current_show.sh <run.sh> <kestrun_play> <kestrun_current_show> <make_demo_show> <kestrun_make_show> <work folder>
set -uo pipefail
run_sh=$1 play=$2 current=$3 make_demo=$4 make_show=$5 work=$6

rm -rf "$work" && mkdir -p "$work"
checkout=$work/checkout
mkdir -p "$checkout/scripts" "$checkout/build/engine" "$checkout/build/demo" "$work/bin"
cp "$run_sh" "$checkout/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$checkout/scripts/bootstrap.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
chmod +x "$checkout/run.sh" "$checkout/scripts/bootstrap.sh" "$work/bin/cmake"
touch "$checkout/build/CMakeCache.txt" "$checkout/build/build.ninja"
ln -s "$play" "$checkout/build/engine/kestrun_play"
ln -s "$current" "$checkout/build/engine/kestrun_current_show"
ln -s "$make_demo" "$checkout/build/demo/make_demo_show"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <name> <XDG_DATA_HOME> <run.sh args...>: run.sh without a display
# (with DISPLAY=$RUN_DISPLAY when that is set), rendering a second of music
# to <name>.wav; its output in <name>.out.
run() {
  local name=$1 home=$2
  shift 2
  local display=(-u DISPLAY)
  [[ -n ${RUN_DISPLAY:-} ]] && display=(DISPLAY="$RUN_DISPLAY")
  env -u WAYLAND_DISPLAY "${display[@]}" PATH="$work/bin:$PATH" XDG_DATA_HOME="$home" \
    "$checkout/run.sh" "$@" --seconds 1 --sink "wav:$work/$name.wav" >"$work/$name.out" 2>&1
  local status=$?
  [[ $status -eq 0 ]] || fail "$name: run.sh exited $status: $(cat "$work/$name.out")"
  [[ -s $work/$name.wav ]] || fail "$name: no music rendered"
}

# expect <name> <text>: the output holds the text.
expect() { grep -qF -- "$2" "$work/$1.out" || fail "$1: no \"$2\" in: $(cat "$work/$1.out")"; }
# notice <name>: run.sh's own lines (exactly one).
notice() {
  local lines
  lines=$(grep -c '^run.sh: ' "$work/$1.out")
  [[ $lines -eq 1 ]] || fail "$1: $lines notices in: $(cat "$work/$1.out")"
}

# A fresh data folder: no current show, the demo plays.
run fresh "$work/fresh"
notice fresh
expect fresh 'run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the demo show in the console (no current show: '
expect fresh 'does not exist; ./run.sh --make-show ... --make-current makes one); ./run.sh --window opens the window anyway.'
expect fresh 'show: Demo Show, song 1'

# A show of one song made current, as the README's two commands do.
home=$work/home
/usr/bin/python3 - "$work/tiny.mid" <<'PY' || exit 1
import sys
import mido
song = mido.MidiFile(type=1, ticks_per_beat=480)
song.tracks.append(mido.MidiTrack([mido.MetaMessage('track_name', name='Tiny Song'), mido.MetaMessage('set_tempo', tempo=500000)]))
notes = mido.MidiTrack()
for _ in range(8):
    notes += [mido.Message('note_on', note=60, velocity=90), mido.Message('note_off', note=60, time=480)]
song.tracks.append(notes)
song.save(sys.argv[1])
PY
"$make_show" --name "Tiny Show" --data "$home/zarn/kestrun" --make-current "$work/tiny.mid" >"$work/make.out" 2>&1 ||
  fail "kestrun_make_show: $(cat "$work/make.out")"
run current "$home"
notice current
expect current "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the current show \"Tiny Show\" ($home/zarn/kestrun/Tiny Show) in the console; ./run.sh --window opens the window anyway."
expect current 'show: Tiny Show, song 1'

# --console, display or not, follows the same rule.
RUN_DISPLAY=:99 run console "$home" --console
notice console
expect console "run.sh: --console: playing the current show \"Tiny Show\" ($home/zarn/kestrun/Tiny Show) in the console."
expect console 'show: Tiny Show, song 1'

# A current show whose folder is gone: the demo plays, and the notice says why.
mv "$home/zarn/kestrun/Tiny Show" "$home/zarn/kestrun/Moved"
run gone "$home"
notice gone
expect gone "playing the demo show in the console (no current show: its folder \"$home/zarn/kestrun/Tiny Show\" does not exist;"
expect gone 'show: Demo Show, song 1'

[[ $failures -eq 0 ]] && echo "run.sh plays the current show" || exit 1
