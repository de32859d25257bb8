#!/usr/bin/env bash
# Runs the workstation client on the demo station against the simulated IO
# server on loopback: builds what is missing, copies the demo root to a
# scratch folder, starts ioserver-sim, starts zentavial and stops the
# simulator when the program ends.
#
#   scripts/run-demo.sh                          on a desktop
#   scripts/run-demo.sh --screenshot FILE [--after SECONDS]
#                                                without one: a PNG of the window
# Exit status 77: the simulator's port is taken.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$repo/build}"
port=50051 # the client asks its servers at the default port

screenshot=""
after=8
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot) screenshot="${2:?--screenshot needs a file}"; shift 2 ;;
    --after) after="${2:?--after needs seconds}"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "run-demo: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ -z "$screenshot" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-demo: there is no display to show the program on." >&2
  if command -v xvfb-run > /dev/null; then
    echo "Take a screenshot instead:  $0 --screenshot demo.png" >&2
  fi
  exit 1
fi

# The test suite has installed everything already when it runs this script.
[ -n "${ZV_SKIP_DEPS:-}" ] || bash "$repo/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target zentavial ioserver-sim
client="$build/src/main/zentavial"
simulator="$build/tools/ioserver-sim/ioserver-sim"
[ -x "$simulator" ] || simulator="$(find "$build/tools" -type f -name ioserver-sim -perm -u+x | head -n 1)"

if (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null; then
  echo "run-demo: port $port on 127.0.0.1 is taken; stop what listens there first." >&2
  exit 77
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/zentavial-demo.XXXXXX")"
simulator_pid=""
cleanup() {
  if [ -n "$simulator_pid" ]; then
    kill "$simulator_pid" 2> /dev/null || true
    wait "$simulator_pid" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The station files are named after this computer, as the client names them.
computer="$(hostname | cut -d. -f1 | tr 'a-z' 'A-Z' | sed 's/[^A-Z0-9_-]/_/g')"
cp -R "$repo/demo" "$work/root"
# The simulator runs on this computer: the station is its server's machine.
sed "s/^MAINSERVER_NAME=.*/MAINSERVER_NAME=$computer/" "$work/root/SETUP/SysConfig/DEMO_ZENTAVIAL.INI" \
  > "$work/root/SETUP/SysConfig/${computer}_ZENTAVIAL.INI"
# The configuration database starts empty; the client creates its tables.
: > "$work/root/SETUP/Config.db"
version="$("$client" --version | awk '{print $2}')"
printf 'zentavial,%s\nioserver-proxy,%s\n' "$version" "$version" > "$work/root/BIN/versions.csv"
printf '[Software\\Halvex]\nTALVO_ES-PathRoot=%s\n' "$work/root" > "$work/registry.ini"
export HALVEX_REGISTRY="$work/registry.ini"
export XDG_STATE_HOME="$work/state"
export XDG_CONFIG_HOME="$work/config"

"$simulator" --address 127.0.0.1 --port "$port" \
  --channels "$repo/demo/channels.txt" --configuration "$repo/demo/configuration.txt" &
simulator_pid=$!

status=0
if [ -n "$screenshot" ]; then
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a "$client" --screenshot "$screenshot" --after "$after" || status=$?
  else
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$client" --screenshot "$screenshot" --after "$after" || status=$?
  fi
  if [ "$status" -eq 0 ] && [ -s "$screenshot" ]; then
    echo "run-demo: screenshot written to $screenshot"
  else
    echo "run-demo: no screenshot was written" >&2
    [ "$status" -ne 0 ] || status=1
  fi
else
  "$client" || status=$?
fi
exit "$status"
