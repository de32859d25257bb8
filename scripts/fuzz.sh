#!/usr/bin/env bash
# Builds the fuzz harnesses of fuzz/ with clang (libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) in a build tree of their own and runs each
# for a while, a few at once. A fault the fuzzer finds is saved as
# fuzz/findings/<harness>/crash-... (leak-, timeout-, oom-); the inputs that
# reached new code stay in the tree's work folder, not in the repository.
# Prints runs and executions per second of each harness at the end.
#   fuzz.sh [seconds] [harness...]   seconds per harness (default 60); all harnesses unless named
#   BUILD_DIR  build tree (default build-fuzz)
#   JOBS       harnesses run at once and parallel compiles (default 4)
#   NO_BUILD   1: run the programs the tree holds, without building
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

TIME="${1:-60}"
[ $# -gt 0 ] && shift
BUILD_DIR="${BUILD_DIR:-build-fuzz}"
JOBS="${JOBS:-4}"

if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  harnesses=()
  for source in fuzz/*Fuzz.cpp; do
    name="$(basename "$source" Fuzz.cpp)"
    harnesses+=("$name")
  done
fi

if [ "${NO_BUILD:-0}" != 1 ]; then
  if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
    # A tree made before keeps its other options (one with the tests, say).
    cmake -S . -B "$BUILD_DIR" -DZV_BUILD_FUZZ=ON >/dev/null
  else
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZV_BUILD_FUZZ=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF >/dev/null
  fi
  targets=()
  for name in "${harnesses[@]}"; do
    targets+=("fuzz-$name")
  done
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"
fi

WORK="$ROOT/$BUILD_DIR/fuzz-work"
export QT_QPA_PLATFORM=offscreen
# Undefined behaviour ends a run (the build does not recover from it either);
# the fuzzer saves the input.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
# Outside libraries' allocations kept for the process's life are no finding.
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"

# run <harness>: one fuzzing session in the harness's own working folder.
run() {
  local name="$1"
  local work="$WORK/$name"
  mkdir -p "$work/corpus" "$ROOT/fuzz/findings/$name"
  local options=(-max_total_time="$TIME" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
    -artifact_prefix="$ROOT/fuzz/findings/$name/")
  [ -f "$ROOT/fuzz/$name.dict" ] && options+=(-dict="$ROOT/fuzz/$name.dict")
  # The harness's scratch files, gone afterwards even when a fault ended it.
  local scratch="$work/scratch"
  [ -d /dev/shm ] && scratch="/dev/shm/zv-fuzz-$$-$name"
  mkdir -p "$scratch"
  # New inputs go into the first folder; the seeds are read only.
  (cd "$work" && ZV_FUZZ_SCRATCH="$scratch" "$ROOT/$BUILD_DIR/fuzz/fuzz-$name" "${options[@]}" \
    "$work/corpus" "$ROOT/fuzz/corpus/$name" >"$work/log" 2>&1) || true
  rm -rf "$scratch"
}

running=0
for name in "${harnesses[@]}"; do
  run "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
printf '%-20s %12s %10s  %s\n' harness runs exec/s result
for name in "${harnesses[@]}"; do
  log="$WORK/$name/log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  fault="$(sed -n 's/^artifact_prefix=.*; Test unit written to //p' "$log" | tail -1)"
  if [ -n "$fault" ]; then
    result="FAULT $(grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY:' "$log" | cut -c1-100) -> ${fault#"$ROOT"/}"
    status=1
  elif grep -q '^Done [0-9]* runs' "$log"; then
    result=ok
  else
    result="did not finish (see ${log#"$ROOT"/})"
    status=1
  fi
  printf '%-20s %12s %10s  %s\n' "$name" "${runs:--}" "${speed:--}" "$result"
done
exit $status
