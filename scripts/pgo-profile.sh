#!/usr/bin/env bash
# Trains the page engine for a profile-guided build of BUILD_DIR: builds an
# instrumented engine and PageTrainer in BUILD_DIR/pgo/train, reads and
# writes the engine tests' pages with it, and prints the
# CMake settings that make BUILD_DIR use the profile (to pass on to cmake).
# The training runs again only when the engine or the trainer changed.
#   scripts/pgo-profile.sh [BUILD_DIR]      (default build)
#   PGO_ROUNDS  rounds over the pages (default 200)
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

build="$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)"
train="$build/pgo/train"
profile="$build/pgo/profile"
rounds="${PGO_ROUNDS:-200}"

cmake -S "$repo" -B "$train" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_TESTS=OFF \
  -DZV_BUILD_BENCH=ON -DZV_PGO_STAGE=generate "-DZV_PGO_PROFILE=$profile" >/dev/null
cmake --build "$train" -j "$(nproc)" --target PageTrainer >&2

trainer="$train/bench/PageTrainer"
stamp="$build/pgo/trained"
if [ ! -f "$stamp" ] || [ "$trainer" -nt "$stamp" ]; then
  # Counts add up across runs: a new engine starts from none.
  rm -rf "$profile"
  "$trainer" "$rounds" "$repo/tests/data/pages" >&2
  (cd "$profile" && find . -name '*.gcda' | LC_ALL=C sort | xargs sha256sum) | sha256sum | cut -c1-16 >"$stamp"
fi
echo "-DZV_PGO_PROFILE=$profile -DZV_PGO_PROFILE_ID=$(cat "$stamp")"
