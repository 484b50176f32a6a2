#!/usr/bin/env bash
# Runs the fuzz targets of a clang build folder (ZARN_FUZZ=ON).
#   fuzz/run_fuzzers.sh replay <build> [target...]
#       every seed, found and regression input once (-runs=0)
#   fuzz/run_fuzzers.sh fuzz <build> [target...]
#       each target for ZARN_FUZZ_SECONDS (10) from its inputs; new inputs stay
#       in <build>/fuzz-runs/fuzz/<target>-corpus, findings beside them
#   fuzz/run_fuzzers.sh keep <build> [target...]
#       adds to found/<target>/ the inputs of the last fuzz run that reach
#       code the seeds, regressions and found inputs do not
# ZARN_JOBS targets run at a time. A crash, leak, sanitizer report, time-out
# or a failed check fails the run; its log is printed. Each target's line
# gives its coverage and when it last found new coverage.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?replay, fuzz or keep}
build=$(cd "${2:?build folder}" && pwd)
shift 2
export here build mode
export seconds=${ZARN_FUZZ_SECONDS:-10}
jobs=${ZARN_JOBS:-$(nproc)}

if (($# > 0)); then
  targets=("$@")
else
  mapfile -t targets < <(find "$here/targets" -name '*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
fi
export out=$build/fuzz-runs/$mode
mkdir -p "$out"

run_one() {
  local name=$1
  local binary=$build/fuzz/fuzz_$name
  local log=$out/$name.log
  local inputs=()
  for dir in "$here/corpus/$name" "$here/found/$name" "$here/regressions/$name"; do
    [[ -d $dir ]] && inputs+=("$dir")
  done
  local common=(-timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -artifact_prefix="$out/$name-")
  [[ -f $here/dict/$name.dict ]] && common+=(-dict="$here/dict/$name.dict")
  local start=$SECONDS status
  if [[ $mode == keep ]]; then
    keep_new_inputs "$name" "$binary" "${inputs[@]}"
    return
  fi
  if [[ $mode == replay ]]; then
    "$binary" "${common[@]}" -runs=0 "${inputs[@]}" >"$log" 2>&1
    status=$?
  else
    rm -rf "$out/$name-corpus"
    mkdir -p "$out/$name-corpus"
    # Each line gets the seconds since the start, to tell when coverage stopped growing.
    "$binary" "${common[@]}" -max_total_time="$seconds" -print_final_stats=1 "$out/$name-corpus" "${inputs[@]}" 2>&1 |
      while IFS= read -r line; do printf '%5d %s\n' $((SECONDS - start)) "$line"; done >"$log"
    status=${PIPESTATUS[0]}
  fi
  local cov last
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  last=$(grep -P '\tNEW\s' "$log" | tail -1 | awk '{print $1}')
  if ((status != 0)); then
    echo "FAILED $name (exit $status): $log"
    tail -n 60 "$log"
    return 1
  fi
  if [[ $mode == replay ]]; then
    echo "ok $name: ${cov:-no coverage line} ($((SECONDS - start)) s)"
  else
    echo "ok $name: ${cov:-no coverage line}, last new coverage at ${last:-?} s of $((SECONDS - start)) s"
  fi
}
export -f run_one

# libFuzzer's merge keeps, of the inputs it is given after the first folder,
# those that add coverage to what that folder holds; without use_counters an
# input must reach a new edge, not only pass an edge more often.
keep_new_inputs() {
  local name=$1 binary=$2
  shift 2
  local work
  work=$(mktemp -d)
  for dir in "$@"; do cp "$dir"/* "$work"/; done
  ls "$work" >"$work.before"
  if ! "$binary" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
    "$work" "$build/fuzz-runs/fuzz/$name-corpus" >"$out/$name.log" 2>&1; then
    echo "FAILED $name: $out/$name.log"
    rm -rf "$work" "$work.before"
    return 1
  fi
  mkdir -p "$here/found/$name"
  local kept=0 file
  while IFS= read -r file; do
    grep -qxF "$file" "$work.before" || { cp "$work/$file" "$here/found/$name/"; kept=$((kept + 1)); }
  done < <(ls "$work")
  rm -rf "$work" "$work.before"
  echo "ok $name: $kept inputs kept in found/$name"
}
export -f keep_new_inputs

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
