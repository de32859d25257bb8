#!/usr/bin/env bash
# Walks the whole fault table of the operator suite's fault walk: every
# server method the walk calls, refused, cut short and delayed in turn. The
# table is split over runs side by side, each with its own station and
# servers; each run's log stays in the build folder and the table is
# printed at the end. Usage: scripts/fault-walk.sh [runs] [build folder]
set -uo pipefail
cd "$(dirname "$0")/.."
runs="${1:-4}"
build="${2:-build}"
suite="$build/tests/operator/OperatorSuiteTests"
if [ ! -x "$suite" ]; then
  echo "fault-walk: build the operator suite first ($suite)" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen TZ=UTC ZV_FAULT_WALK=all
pids=()
for ((part = 0; part < runs; part++)); do
  ZV_FAULT_WALK_SLICE="$part/$runs" "$suite" --fault-walk > "$build/fault-walk-$part.log" 2>&1 &
  pids+=("$!")
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
echo "method                     fault      held"
for ((part = 0; part < runs; part++)); do
  sed -n 's/^fault walk table: //p' "$build/fault-walk-$part.log" | tail -n +2
done | sort
[ "$status" -eq 0 ] || echo "fault-walk: a run failed; see $build/fault-walk-*.log" >&2
exit "$status"
