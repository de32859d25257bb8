#!/usr/bin/env bash
# Installs what is needed, checks the layout, builds everything and runs the whole test suite,
# the benchmarks' short runs among it, the wall-clock check (scripts/wallclock.sh) and the
# unreached-code check (scripts/unreached.sh).
# Prints the time of each phase at the end.
#   BUILD_DIR  build tree (default build)
#   JOBS       parallel compiles and tests (default: the number of cores)
#   UNREACHED  0 leaves the unreached-code check out (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"

phases=()
phase_start=$SECONDS
# phase <name>: closes the running phase under <name>.
phase() {
  phases+=("$(printf '%-10s %5d s' "$1" $((SECONDS - phase_start)))")
  phase_start=$SECONDS
}
xvfb_pids=()
operator_pid=""
unreached_pid=""
report() {
  local status=$?
  [ -z "$operator_pid" ] || kill "$operator_pid" 2> /dev/null || true
  [ -z "$unreached_pid" ] || kill "$unreached_pid" 2> /dev/null || true
  [ ${#xvfb_pids[@]} -eq 0 ] || kill "${xvfb_pids[@]}" 2> /dev/null || true
  [ ${#phases[@]} -eq 0 ] || { echo "test.sh phases:"; printf '  %s\n' "${phases[@]}"; }
  exit $status
}
trap report EXIT

bash scripts/install-deps.sh
phase install

# Layout first: a wrongly formatted file fails in seconds, not after the build.
bash scripts/format.sh --check
# A direct read of the wall clock outside the program's clock, as fast.
bash scripts/wallclock.sh
phase format

# No debug information: nothing here reads it, and it cost a fifth of the
# optimised compiles' time and most of the objects' size.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_TESTS=ON -DZV_BUILD_BENCH=ON \
  -DZV_DEBUG_LEVEL=0
phase configure

bash scripts/with-compiler-hugepages.sh "$BUILD_DIR" cmake --build "$BUILD_DIR" -j "$JOBS"
phase build

# The operator suite runs on a virtual X display as well as offscreen: one
# screen of 1280x1024 and one of 1920x1080, where fonts and window placement
# are those of an operator's display. Displays of our own, so that the sizes
# are known, and one for each X run (ZV_TEST_XDISPLAY_<screen>_<part>): runs
# on one display would share its pointer and keyboard focus. Without Xvfb
# those runs are skipped.
# start_x_display <variable>: starts a display and exports its name.
start_x_display() {
  command -v Xvfb > /dev/null || return 0
  local n pid
  for n in $(seq 90 140); do
    [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] || continue
    Xvfb ":$n" -screen 0 1280x1024x24 -screen 1 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      [ ! -e "/tmp/.X11-unix/X$n" ] || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$pid" 2> /dev/null; then
      xvfb_pids+=("$pid")
      export "$1=:$n"
      return 0
    fi
    kill "$pid" 2> /dev/null || true
  done
}
if [ -z "${ZV_TEST_XDISPLAY:-}" ]; then
  for run in 0_STEPS 0_SCREENS 1_STEPS 1_SCREENS; do
    start_x_display "ZV_TEST_XDISPLAY_$run"
  done
  [ -z "${ZV_TEST_XDISPLAY_0_STEPS:-}" ] || export ZV_TEST_XDISPLAY="$ZV_TEST_XDISPLAY_0_STEPS"
fi

export QT_QPA_PLATFORM=offscreen
# The tests run in UTC. Beside them, the suites that read, convert or show a
# time run again in the zones of cmake/ZvTimeSuites.cmake (CTest label
# "zone", each with its own TZ), and the offscreen operator run keeps its
# station in Europe/Berlin (tests/operator/CMakeLists.txt).
export TZ=UTC
# The fault walk walks the share of its table this commit chooses.
export ZV_FAULT_WALK_SEED="${ZV_FAULT_WALK_SEED:-$(git rev-parse HEAD 2> /dev/null || echo none)}"
# The unreached-code check builds the program once more, unoptimised, in a
# tree of its own. It goes beside the tests below their priority: it takes
# the time the operator runs leave idle while they wait for the program, and
# every core once the tests are done. Its log is its own.
unreached_log="$BUILD_DIR/unreached.log"
if [ "${UNREACHED:-1}" != 0 ]; then
  JOBS="$JOBS" nice -n 15 bash scripts/unreached.sh > "$unreached_log" 2>&1 &
  unreached_pid=$!
fi
# The operator runs (tests/operator) spend most of their time waiting for the
# program (under half a core each, the X runs' pictures included): they all go
# at once beside the other tests instead of in their slots, with a log of
# their own. A test that fails gets one more try (an X display's window
# activation upsets an operator run now and then); a test that fails twice
# fails.
operator_log="$BUILD_DIR/operator-tests.log"
ctest --test-dir "$BUILD_DIR/tests/operator" --output-on-failure -j 8 --timeout 300 --repeat until-pass:2 \
  > "$operator_log" 2>&1 &
operator_pid=$!
status=0
# The operator runs come first: they wait on the program's timers, and a
# run starved of the processor takes longer than all the rest. The other
# tests take what they leave, the unreached-code check what is left then.
nice -n 5 ctest --test-dir "$BUILD_DIR" --label-exclude operator --output-on-failure -j "$JOBS" --timeout 300 \
  --repeat until-pass:2 || status=$?
echo "operator runs (also in $operator_log):"
wait "$operator_pid" || status=$?
operator_pid=""
cat "$operator_log"
phase tests
if [ -n "$unreached_pid" ]; then
  echo "unreached-code check (also in $unreached_log):"
  wait "$unreached_pid" || status=$?
  unreached_pid=""
  tail -n 100 "$unreached_log"
  phase unreached
fi
exit "$status"
