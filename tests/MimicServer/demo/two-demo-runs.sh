#!/usr/bin/env bash
# Two demo runs at once on one machine: the second starts while the first's
# chat simulator listens, and each run has a chat simulator of its own that
# its chat pages name. Exit 77: no way to draw the program.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
runs="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$runs"
}
trap cleanup EXIT

# The work folder a run names on its output, once it does (60 s at most).
work_of() {
  local out="$1" work=""
  for _ in $(seq 1 600); do
    work="$(sed -n 's/^run-demo: work folder //p' "$out" 2> /dev/null || true)"
    [ -z "$work" ] || break
    sleep 0.1
  done
  echo "$work"
}

start_run() {
  DEMO_RUNS_DIR="$runs" bash "$repo/scripts/run-demo.sh" --screenshot "$runs/shot$1.png" --after 8 \
    > "$runs/run$1.out" 2>&1 &
  pids+=($!)
}

start_run 1
first="$(work_of "$runs/run1.out")"
[ -n "$first" ] || { echo "the first run named no work folder:"; cat "$runs/run1.out"; exit 1; }
for _ in $(seq 1 300); do
  grep -q 'listening on' "$first/chat-sim.out" 2> /dev/null && break
  sleep 0.1
done
start_run 2
second="$(work_of "$runs/run2.out")"

status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=$?
done
pids=()
[ "$status" -ne 77 ] || exit 77
if [ "$status" -ne 0 ]; then
  cat "$runs/run1.out" "$runs/run2.out"
  exit 1
fi

addresses=()
for work in "$first" "$second"; do
  address="$(sed -n 's/^chat-sim: listening on \(.*\) (port .*/\1/p' "$work/chat-sim.out")"
  if [ -z "$address" ]; then
    echo "FAIL: the run in $work has no chat simulator of its own:"
    cat "$work/chat-sim.out"
    exit 1
  fi
  if ! grep -q "ServerIPAddress=\"${address%:*}\"" "$work/root/SETUP/MIMICS/Chat.vemx"; then
    echo "FAIL: the chat page of the run in $work does not name its simulator at $address"
    exit 1
  fi
  addresses+=("$address")
done
if [ "${addresses[0]}" = "${addresses[1]}" ]; then
  echo "FAIL: both runs name the chat simulator at ${addresses[0]}"
  exit 1
fi
echo "each run on its own chat simulator: ${addresses[*]}"
