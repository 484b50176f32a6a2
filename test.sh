#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   pass 1: build/       RelWithDebInfo, everything, ctest
#   pass 2: build-asan/  address+undefined sanitizers, targets without Qt, -O1
# ./test.sh [--no-sanitize] [ctest args...]
set -uo pipefail
cd "$(dirname "$0")"

sanitize=1
ctest_args=()
for arg in "$@"; do
  if [[ "$arg" == "--no-sanitize" ]]; then sanitize=0; else ctest_args+=("$arg"); fi
done
jobs=${ZARN_JOBS:-$(nproc)}  # ZARN_JOBS limits parallel work on a shared machine
failed=0
timings=()

stage() {  # stage <name> <command...>
  local name=$1; shift
  local start=$SECONDS
  echo "==> $name"
  if "$@"; then
    timings+=("$name: $((SECONDS - start)) s")
  else
    timings+=("$name: $((SECONDS - start)) s (FAILED)")
    failed=1
    return 1
  fi
}

report() {
  echo
  echo "Stage times:"
  printf '  %s\n' "${timings[@]}"
  exit $failed
}

stage bootstrap scripts/bootstrap.sh || report

stage configure cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || report
stage build cmake --build build -j "$jobs" || report
stage test ctest --test-dir build --output-on-failure -j "$jobs" "${ctest_args[@]}"

if ((sanitize)); then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  stage configure-asan cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DZARN_SANITIZE=ON -DZARN_WITH_QT=OFF -DZARN_WITH_BENCH=OFF >/dev/null || report
  stage build-asan cmake --build build-asan -j "$jobs" || report
  stage test-asan ctest --test-dir build-asan --output-on-failure -j "$jobs" "${ctest_args[@]}"
fi

report
