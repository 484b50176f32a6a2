#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   pass 1: build/       Release (-O3) without debug information, everything
#           (test programs with clang at -O0 and precompiled headers where
#           it is installed), ctest
#   pass 2: build-clang/ (built while pass 1's tests run, at the lowest
#           priority) clang, address+undefined sanitizers and libFuzzer
#           coverage, targets without Qt, libraries at -O1 (test programs
#           at -O0, without coverage): the tests, then every fuzz
#           target replays its inputs and fuzzes for ZARN_FUZZ_SECONDS (10)
# ./test.sh [--no-sanitize] [ctest args...]
set -uo pipefail
cd "$(dirname "$0")"

sanitize=1
ctest_args=()
for arg in "$@"; do
  if [[ "$arg" == "--no-sanitize" ]]; then sanitize=0; else ctest_args+=("$arg"); fi
done
jobs=${ZARN_JOBS:-$(nproc)}  # ZARN_JOBS limits parallel work on a shared machine
# The sound tests of every song (label sounds_like_all) run when asked for
# (./test.sh -L sounds_like_all); an ordinary run judges the commit's part.
plain_ctest_args=(-LE sounds_like_all)
[[ " ${ctest_args[*]} " == *sounds_like_all* ]] && plain_ctest_args=()
failed=0
timings=()
started=$(date +%s)

# ccache: paths below the checkout are hashed relative to it, and the build
# folder is left out of the hash (it is in the debug information otherwise),
# so a second checkout or build folder reuses the objects of the first.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
# Qt's resource compiler writes each file's modification time into its
# output: a fresh clone's times are its own, and every resource object
# would differ. With a fixed time the same files give the same object.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1}
# Both passes of a run must fit, or the second evicts the first's objects
# and the next run (or clone) compiles them again.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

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

# A stage whose output only matters when it fails (cmake prints its errors on
# stderr); the stage's own "==>" line still shows.
quietly() { "$@" >/dev/null; }

# The ten longest compile steps of each build folder this run built, so the
# next slow header shows.
slowest_compiles() {
  local log
  for log in build/.ninja_log build-*/.ninja_log; do
    [[ -f "$log" && $(stat -c %Y "$log") -ge $started ]] || continue
    echo
    echo "Slowest compile steps in ${log%/.ninja_log}/:"
    awk -F '\t' 'NR > 1 && $4 ~ /\.(o|gch)$/ { took[$4] = ($2 - $1) / 1000 }
      END { for (step in took) printf "  %6.1f s  %s\n", took[step], step }' "$log" | sort -rn | head -n 10
  done
}

# The ten longest tests of each ctest this run ran, so the next slow test
# shows. ctest's own lines: "  3/140 Test  #12: <name> ....   Passed   9.81 sec".
longest_tests() {
  local log
  for log in build/ctest.log build-clang/ctest.log; do
    [[ -f "$log" && $(stat -c %Y "$log") -ge $started ]] || continue
    echo
    echo "Longest tests in ${log%/ctest.log}/:"
    awk '$2 == "Test" && $3 ~ /^#[0-9]+:$/ && $NF == "sec" { printf "  %6.1f s  %s\n", $(NF - 1), $4 }' "$log" |
      sort -rn | head -n 10
  done
}

# ctest in a build folder, its output also kept for longest_tests.
run_ctest() {  # run_ctest <build folder> <ctest args...>
  local folder=$1; shift
  ctest --test-dir "$folder" "$@" | tee "$folder/ctest.log"
  return "${PIPESTATUS[0]}"
}

report() {
  slowest_compiles
  longest_tests
  echo
  echo "Stage times:"
  printf '  %s\n' "${timings[@]}"
  echo "  whole run: $(($(date +%s) - started)) s"
  exit $failed
}

stage bootstrap scripts/bootstrap.sh || report

# Release, so the optimiser's warnings (-O3) are errors here too; no debug
# information: tests need none, and it is a fifth of the compile time.
stage configure quietly cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARN_DEBUG_INFO=OFF || report
stage build cmake --build build -j "$jobs" || report

build_clang() {
  stage configure-clang quietly cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DZARN_SANITIZE=ON -DZARN_FUZZ=ON \
    -DZARN_WITH_QT=OFF -DZARN_WITH_BENCH=OFF &&
    stage build-clang cmake --build build-clang -j "$jobs"
}

# The plain tests mostly wait on Qt's event loop and timers and leave much of
# the processors idle, so the sanitizer pass builds meanwhile, at the lowest
# priority: the tests keep the processors whenever they want them. Its output
# and stage times follow the tests'.
if ((sanitize)); then
  clang_log=build/clang-build.log
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    timings=()
    build_clang
    status=$?
    printf '%s\n' "${timings[@]}" >"$clang_log.stages"
    exit $status
  ) >"$clang_log" 2>&1 &
  clang_build=$!
fi

stage test run_ctest build --output-on-failure -j "$jobs" "${plain_ctest_args[@]}" "${ctest_args[@]}"

if ((sanitize)); then
  wait "$clang_build"
  clang_status=$?
  cat "$clang_log"
  mapfile -t clang_timings <"$clang_log.stages"
  timings+=("${clang_timings[@]/%/ (alongside the tests)}")
  if ((clang_status != 0)); then
    failed=1
    report
  fi
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  stage test-clang run_ctest build-clang --output-on-failure -j "$jobs" "${ctest_args[@]}"
  stage fuzz-replay env ZARN_JOBS="$jobs" fuzz/run_fuzzers.sh replay build-clang
  stage fuzz-run env ZARN_JOBS="$jobs" fuzz/run_fuzzers.sh fuzz build-clang
fi

report
