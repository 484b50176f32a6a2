#!/usr/bin/env bash
# Installs what is missing, builds, and plays the bundled demo show.
#   ./run.sh [kestrun_play args...]   e.g. ./run.sh --seconds 10 --sink wav:/tmp/demo.wav
# Without --sink the engine plays through FluidSynth when an audio device is
# there, else to the ALSA sequencer, else silently (it says which).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${ZARN_JOBS:-$(nproc)}

scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target kestrun_play make_demo_show

show=build/demo_show
if [[ ! -d "$show" ]]; then
  build/demo/make_demo_show "$show.tmp" >/dev/null
  mv "$show.tmp" "$show"
fi
mkdir -p build/demo_data
exec build/engine/kestrun_play "$show" --data build/demo_data "$@"
