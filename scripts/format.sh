#!/usr/bin/env bash
# Formats the project's C++ sources by .clang-format.
#   format.sh           rewrite the files in place
#   format.sh --check   change nothing; name each file that is not formatted and fail
# JOBS parallel runs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

FORMAT="${CLANG_FORMAT:-clang-format-14}"
JOBS="${JOBS:-$(nproc)}"
if ! command -v "$FORMAT" >/dev/null; then
  echo "format.sh: $FORMAT not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# Project sources only: test data and build trees are not ours to format.
list_sources() {
  find src tests tools bench fuzz -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) \
    -not -path 'tests/data/*' -print0
}

if [ "${1:-}" = "--check" ]; then
  # Each batch reports into a file of its own, so parallel runs cannot garble the lines.
  reports=$(mktemp -d)
  trap 'rm -rf "$reports"' EXIT
  list_sources | REPORTS="$reports" xargs -0 -r -n 40 -P "$JOBS" sh -c \
    '"$0" --style=file --dry-run --Werror "$@" 2> "$(mktemp -p "$REPORTS")" >/dev/null || true' "$FORMAT"
  unformatted=$(cat "$reports"/* | grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning):' | cut -d: -f1 | sort -u || true)
  if [ -n "$unformatted" ]; then
    echo "format.sh: not formatted (run scripts/format.sh):"
    printf '%s\n' "$unformatted" | sed 's/^/  /'
    exit 1
  fi
  if grep -q . "$reports"/*; then
    cat "$reports"/* >&2
    exit 2
  fi
  echo "format.sh: every source is formatted"
else
  list_sources | xargs -0 -r -n 40 -P "$JOBS" "$FORMAT" --style=file -i
fi
