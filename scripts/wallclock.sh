#!/usr/bin/env bash
# Fails on each direct read of the wall clock in the program's and the
# tools' sources outside the files scripts/wallclock-allowed.txt lists with
# their reason, and on a listed file that no longer reads it. Every other
# read goes through the program's clock (src/platform/ProgramClock.h), which
# tests can step; intervals, time-outs and ages take the steady clock.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed_file=scripts/wallclock-allowed.txt
# A call that reads the time of day, in any of the forms the C library,
# <chrono>, Qt, gRPC and Protocol Buffers offer.
pattern='(^|[^A-Za-z0-9_.>])time[[:space:]]*\([[:space:]]*(nullptr|NULL|0[[:space:]]*\)|&)'
pattern+='|(system|utc|tai|gps|file)_clock::now'
pattern+='|QDateTime::current|QDate::currentDate|QTime::currentTime'
pattern+='|gettimeofday|CLOCK_REALTIME|GPR_CLOCK_REALTIME|timespec_get|(^|[^A-Za-z0-9_])ftime[[:space:]]*\('
pattern+='|TimeUtil::GetCurrentTime'

# Lines that are only a comment do not read anything.
found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' --include='*.cc' "$pattern" src tools \
  | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|\*)' || true)

allowed=$(grep -vE '^[[:space:]]*(#|$)' "$allowed_file" | sed -E 's/[[:space:]]*\|.*$//')
status=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file=${line%%:*}
  if ! grep -qxF "$file" <<< "$allowed"; then
    echo "wall clock read directly (use platform::ProgramClock, or the steady clock for an interval): $line"
    status=1
  fi
done <<< "$found"
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if ! grep -q "^$file:" <<< "$found"; then
    echo "$allowed_file lists $file, which reads no wall clock: remove the entry"
    status=1
  fi
done <<< "$allowed"
exit $status
