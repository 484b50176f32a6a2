#!/usr/bin/env bash
# Installs what is missing, builds, and opens the current show (the demo show
# until another is made current).
#   ./run.sh [kestrun2 args...]            the window (kestrun2) on the current show
#   ./run.sh --console [kestrun_play args...]
#                                          plays the current show in the terminal
#                                          (the demo show when there is none);
#                                          also the choice when there is no display
#   ./run.sh --window [kestrun2 args...]   the window even without a display
#                                          (e.g. QT_QPA_PLATFORM=offscreen; Ctrl+C quits)
#   ./run.sh --make-show [kestrun_make_show args...]
#                                          makes a show of your own MIDI files
#                                          (see README, "Your own show")
# The window works on the current show of the per-product data folder
# (~/.local/share/zarn/kestrun, see README); setup_demo_show puts the demo show
# there and makes it current when no show is current yet.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${ZARN_JOBS:-$(nproc)}

mode=window
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then mode=console-no-display; fi
args=()
for arg in "$@"; do
  case "$arg" in
    --console) mode=console-asked ;;
    --window) mode=window ;;
    --make-show) mode=make-show ;;
    *) args+=("$arg") ;;
  esac
done
# Why the console plays, and what the notice adds, once the show is known.
why=""
after=""
if [[ "$mode" == console-no-display ]]; then
  why="no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"
  after="; ./run.sh --window opens the window anyway"
  mode=console
elif [[ "$mode" == console-asked ]]; then
  why="--console"
  mode=console
fi

build() {  # build <targets...>: a quiet configure, then ninja's progress on one line
  if [[ ! -f build/build.ninja ]]; then
    echo "run.sh: first build: this takes several minutes."
  fi
  scripts/bootstrap.sh
  # A new build folder gets RelWithDebInfo; one that ./test.sh or a developer
  # configured keeps its settings, so nothing is compiled a second time.
  if [[ -f build/CMakeCache.txt ]]; then
    cmake -S . -B build >/dev/null
  else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  if [[ -t 1 ]]; then
    cmake --build build -j "$jobs" --target "$@"        # a terminal: ninja keeps its status on one line
  else
    cmake --build build -j "$jobs" --target "$@" -- --quiet   # a log: errors only
  fi
}

if [[ "$mode" == make-show ]]; then
  build kestrun_make_show
  exec build/engine/kestrun_make_show "${args[@]}"
fi

if [[ "$mode" == console ]]; then
  build kestrun_play make_demo_show kestrun_current_show
  # The show the window opens: the data folder's current show, when it has one.
  if { IFS= read -r -d '' folder && IFS= read -r -d '' name; } < <(build/engine/kestrun_current_show 2>/dev/null); then
    echo "run.sh: $why: playing the current show \"$name\" ($folder) in the console$after."
    exec build/engine/kestrun_play "$folder" "${args[@]}"
  fi
  none=$(build/engine/kestrun_current_show 2>&1 >/dev/null | head -n 1 || true)
  none=${none:-No current show}
  echo "run.sh: $why: playing the demo show in the console (${none,}; ./run.sh --make-show ... --make-current makes one)$after."
  show=build/demo_show
  # A demo show older than its generator is made again.
  if [[ ! -f "$show/demo_show.showdata" || build/demo/make_demo_show -nt "$show/demo_show.showdata" ]]; then
    rm -rf "$show.tmp"
    build/demo/make_demo_show "$show.tmp" >/dev/null
    rm -rf "$show"
    mv "$show.tmp" "$show"
  fi
  mkdir -p build/demo_data
  exec build/engine/kestrun_play "$show" --data build/demo_data "${args[@]}"
fi

build kestrun2 setup_demo_show
build/kestrun2/setup_demo_show
exec build/kestrun2/kestrun2 "${args[@]}"
