#!/usr/bin/env bash
# Installs what is needed, checks the layout, builds everything and runs the whole test suite,
# the benchmarks' short runs among it. Prints the time of each phase at the end.
#   BUILD_DIR  build tree (default build)
#   JOBS       parallel compiles and tests (default: the number of cores)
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
report() {
  local status=$?
  [ ${#phases[@]} -eq 0 ] || { echo "test.sh phases:"; printf '  %s\n' "${phases[@]}"; }
  exit $status
}
trap report EXIT

bash scripts/install-deps.sh
phase install

# Layout first: a wrongly formatted file fails in seconds, not after the build.
bash scripts/format.sh --check
phase format

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_TESTS=ON -DZV_BUILD_BENCH=ON
phase configure

cmake --build "$BUILD_DIR" -j "$JOBS"
phase build

export QT_QPA_PLATFORM=offscreen
export TZ=UTC
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300
phase tests
