#!/usr/bin/env bash
# Builds the tests under the sanitizers and runs them: AddressSanitizer with
# UndefinedBehaviorSanitizer in one build tree, ThreadSanitizer in another.
# Both trees are built with clang: its sanitizer runtimes are linked into each
# program (no load-order rules against mimalloc or Qt), it has the checks the
# fuzz build uses, and the two builds share the fuzz build's compiler. The
# suppression files name outside libraries only (scripts/*.supp); a report in
# project code always counts. Prints the failed tests and every report's
# summary line at the end.
#   sanitize.sh [asan|tsan|all]   which trees (default all)
#   TARGETS   test programs to build and run (default: every one), e.g.
#             TARGETS="SystemUtilitiesTests LooxTests DrawingLibTests"
#   JOBS      parallel compiles and tests (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

WHICH="${1:-all}"
JOBS="${JOBS:-4}"
TARGETS="${TARGETS:-}"

case "$WHICH" in
  asan) kinds=(asan) ;;
  tsan) kinds=(tsan) ;;
  all) kinds=(asan tsan) ;;
  *) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac

export QT_QPA_PLATFORM=offscreen
export TZ=UTC
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/scripts/ubsan.supp"
export TSAN_OPTIONS="suppressions=$ROOT/scripts/tsan.supp:second_deadlock_stack=1:history_size=4:allocator_may_return_null=1"

summary=()
status=0
for kind in "${kinds[@]}"; do
  dir="build-$kind"
  case "$kind" in
    asan) flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" ;;
    tsan) flags="-fsanitize=thread -fno-omit-frame-pointer" ;;
  esac
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZV_BUILD_TESTS=ON -DZV_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" >/dev/null
  if [ -n "$TARGETS" ]; then
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$JOBS" --target $TARGETS
  else
    cmake --build "$dir" -j "$JOBS"
  fi
  log="$ROOT/$dir/sanitize.log"
  # Programs not built (TARGETS) show as "_NOT_BUILT" tests; they are left out.
  ctest --test-dir "$dir" -j "$JOBS" --timeout 900 --output-on-failure -E '_NOT_BUILT$' >"$log" 2>&1 || status=1
  failed="$(sed -n '/tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$log" | sort -u)"
  reports="$(grep -hE '^SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|ThreadSanitizer)' "$log" | sort | uniq -c || true)"
  summary+=("== $kind ($(grep -m1 -E 'tests passed|tests failed' "$log" || echo 'no tests'))")
  [ -n "$failed" ] && summary+=("failed tests:" "$(echo "$failed" | sed 's/^/  /')")
  [ -n "$reports" ] && summary+=("reports:" "$reports")
  summary+=("log: ${log#"$ROOT"/}")
done

echo "sanitize.sh summary:"
printf '%s\n' "${summary[@]}"
exit $status
