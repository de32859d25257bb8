#!/usr/bin/env bash
# Runs the workstation client on the demo station against the simulated IO
# server on loopback: builds what is missing, copies the demo root to a
# work folder of its own, starts ioserver-sim on a free port, starts
# zentavial and stops the simulator when the program ends. The work folder
# stays (its path is printed): the station's diagnostic log is in
# root/Data/DIAGNOSTICLOG; the crash file, shared by the runs, is
# state/halvex/crash.txt beside them; a failed check also goes to the
# program's own error log, beside it (zentavial.error.log).
#   DEMO_RUNS_DIR  where the work folders go (default <build>/demo-runs)
#   PGO            0: build the tree as it is set up, without training the
#                  page engine's profile first (scripts/pgo-profile.sh)
#
#   scripts/run-demo.sh                          on a desktop
#   scripts/run-demo.sh --screenshot FILE [--after SECONDS] [--page-texts FILE]
#                      [--until-text TEXT]      without one: a PNG of the window
#                                                (and the page's texts, a line each),
#                                                as soon as the page shows TEXT
#   --server-port PORT                           use the simulator already
#                                                listening there on 127.0.0.1
#   --graph-page N                               start on page N of the page
#                                                cycle (/GRAPHPAGE=N)
# Exit status 77: no way to show the program (no offscreen platform, no X).
set -eEuo pipefail
# A step that fails ends the script with a line that names it, never silently.
trap 'echo "run-demo: stopped: \"$BASH_COMMAND\" failed (status $?, line $LINENO)" >&2' ERR

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$repo/build}"
port=""

screenshot=""
after=25 # the start-up dialog's server sequence takes its fixed waits first
page_texts=""
until_text=""
start_switch=()
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot) screenshot="${2:?--screenshot needs a file}"; shift 2 ;;
    --after) after="${2:?--after needs seconds}"; shift 2 ;;
    --page-texts) page_texts="${2:?--page-texts needs a file}"; shift 2 ;;
    --until-text) until_text="${2:?--until-text needs a text}"; shift 2 ;;
    --server-port) port="${2:?--server-port needs a port}"; shift 2 ;;
    --graph-page) start_switch=("/GRAPHPAGE=${2:?--graph-page needs a number}"); shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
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
# The page engine is built guided by its trained profile (scripts/pgo-profile.sh);
# with PGO=0 (the test suite's runs) the tree is built as it is set up.
if [ "${PGO:-1}" != 0 ]; then
  # shellcheck disable=SC2046 # two settings, split on purpose
  cmake "$build" $(bash "$repo/scripts/pgo-profile.sh" "$build") >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target zentavial ioserver-sim chat-sim
client="$build/src/main/zentavial"
simulator="$build/tools/ioserver-sim/ioserver-sim"
[ -x "$simulator" ] || simulator="$(find "$build/tools" -type f -name ioserver-sim -perm -u+x | head -n 1)"
chat_simulator="$build/tools/chat-sim/chat-sim"

if [ -n "$page_texts" ] && [ -z "$screenshot" ]; then
  echo "run-demo: --page-texts goes with --screenshot" >&2
  exit 2
fi
if [ -n "$screenshot" ] && [ -z "${DISPLAY:-}" ] && ! command -v xvfb-run > /dev/null \
  && [ "${QT_QPA_PLATFORM:-offscreen}" = offscreen ] \
  && ! find /usr/lib /usr/local/lib -maxdepth 6 -path '*platforms/libqoffscreen.so' -print -quit 2> /dev/null | grep -q .; then
  echo "run-demo: no display, no xvfb-run and no offscreen Qt platform: nothing to draw on." >&2
  exit 77
fi

runs="${DEMO_RUNS_DIR:-$build/demo-runs}"
mkdir -p "$runs/state"
runs="$(cd "$runs" && pwd)"
work="$(mktemp -d "$runs/$(date -u +%Y%m%d-%H%M%S).XXXXXX")"
echo "run-demo: work folder $work"
simulator_pid=""
chat_pid=""
cleanup() {
  for pid in $simulator_pid $chat_pid; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  echo "run-demo: kept $work (diagnostic log root/Data/DIAGNOSTICLOG, crash file $runs/state/halvex/crash.txt," \
    "error log $client.error.log)"
}
trap cleanup EXIT

# The station files are named after this computer, as the client names them.
computer="$(hostname | cut -d. -f1 | tr 'a-z' 'A-Z' | sed 's/[^A-Z0-9_-]/_/g')"
cp -R "$repo/demo" "$work/root"
# The simulator runs on this computer: the station is its server's machine.
sed "s/^MAINSERVER_NAME=.*/MAINSERVER_NAME=$computer/" "$work/root/SETUP/SysConfig/DEMO_ZENTAVIAL.INI" \
  > "$work/root/SETUP/SysConfig/${computer}_ZENTAVIAL.INI"
# The configuration database: the station's copy and the simulator's SETUP
# share (the server's copy, which the editors write first), both from the
# demo's script; the client ends at start-up when a client table is missing.
mkdir -p "$work/share/SETUP"
python3 - "$repo/demo/SETUP/Config.sql" "$work/root/SETUP/Config.db" "$work/share/SETUP/Config.db" << 'EOF'
import sqlite3, sys
script = open(sys.argv[1], encoding="utf-8").read()
wanted = {"CL_ButtonDescriptions", "CL_ButtonFunctions", "Changes", "CL_Groups", "CL_KeyAssign",
          "CL_ColorTable", "CL_Mimics", "CL_ColorSchemas"}
for path in sys.argv[2:]:
    with sqlite3.connect(path) as db:
        db.executescript(script)
        missing = wanted - {row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
    if missing:
        sys.exit("run-demo: " + path + " lacks " + ", ".join(sorted(missing)))
EOF
# The manual page names a local file by the station root, wherever it lies.
sed -i "s|file:///DEMO_ROOT/|file://$work/root/|g" "$work/root/SETUP/MIMICS/Manual.vemx"
version="$("$client" --version | awk '{print $2}')"
printf 'zentavial,%s\nioserver-proxy,%s\n' "$version" "$version" > "$work/root/BIN/versions.csv"
printf '[Software\\Halvex]\nTALVO_ES-PathRoot=%s\n' "$work/root" > "$work/registry.ini"
export HALVEX_REGISTRY="$work/registry.ini"
# One crash file for every run: the next run's start writes the table of a
# run that died into it.
export XDG_STATE_HOME="$runs/state"
export XDG_CONFIG_HOME="$work/config"
# As root the browser engine of the manual page starts only with its sandbox
# switched off; otherwise it would end the program.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  echo "run-demo: running as root: the browser engine's sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX=1)"
fi
if [ -n "$screenshot" ]; then
  # Drawn off screen, the run needs nothing of the desktop session: its own
  # runtime folder keeps its instance lock apart from other runs.
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
fi

if [ -z "$port" ]; then
  # Port 0: the simulator picks a free one and says which.
  "$simulator" --address 127.0.0.1 --port 0 \
    --channels "$repo/demo/channels.txt" --configuration "$repo/demo/configuration.txt" \
    --group-log-folder "$work/grouplog" --group-log-days 3 --group-log-interval 10 \
    --setup-folder "$work/share/SETUP" > "$work/simulator.out" &
  simulator_pid=$!
  # The background job makes its output file when it gets to it: waited for
  # (30 s at most) with the port, never read before it is there.
  for _ in $(seq 1 300); do
    if [ -f "$work/simulator.out" ]; then
      port="$(sed -n 's/^ioserver-sim: listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/simulator.out" || true)"
      [ -z "$port" ] || break
    fi
    kill -0 "$simulator_pid" 2> /dev/null || break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    if [ ! -f "$work/simulator.out" ]; then
      echo "run-demo: the simulator made no output file in 30 s" >&2
    elif ! kill -0 "$simulator_pid" 2> /dev/null; then
      echo "run-demo: the simulator ended before it listened:" >&2
      cat "$work/simulator.out" >&2
    else
      echo "run-demo: the simulator did not start listening in 30 s" >&2
    fi
    exit 1
  fi
fi
# The chat page's messaging server: the client dials a page's server on the
# messaging port, so each run takes a loopback address of its own, where no
# other run's simulator listens, and its chat pages name it.
chat_address=""
if [ -x "$chat_simulator" ]; then
  first=$((2 + $$ % 200))
  for attempt in $(seq 0 19); do
    address="127.0.0.$((first + attempt))"
    "$chat_simulator" --address "$address:5001" > "$work/chat-sim.out" 2>&1 &
    chat_pid=$!
    for _ in $(seq 1 100); do
      if grep -q '^chat-sim: listening on' "$work/chat-sim.out" 2> /dev/null; then
        chat_address="$address"
        break
      fi
      kill -0 "$chat_pid" 2> /dev/null || break
      sleep 0.1
    done
    [ -z "$chat_address" ] || break
    kill "$chat_pid" 2> /dev/null || true
    wait "$chat_pid" 2> /dev/null || true
    chat_pid=""
  done
  if [ -n "$chat_address" ]; then
    sed -i "s/ServerIPAddress=\"127\.0\.0\.1\"/ServerIPAddress=\"$chat_address\"/" "$work/root/SETUP/MIMICS/"*.vemx
    echo "run-demo: chat-sim on $chat_address:5001"
  else
    echo "run-demo: chat-sim found no free loopback address; the chat pages stay empty" >&2
  fi
fi
# The station's server setting carries the port.
sed -i "s/^MAINSERVER_IP=.*/MAINSERVER_IP=127.0.0.1:$port/" "$work/root/SETUP/SysConfig/${computer}_ZENTAVIAL.INI"

status=0
if [ -n "$screenshot" ]; then
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
  shot=(--screenshot "$screenshot" --after "$after")
  if [ -n "$page_texts" ]; then
    case "$page_texts" in /*) ;; *) page_texts="$PWD/$page_texts" ;; esac
    shot+=(--page-texts "$page_texts")
  fi
  [ -z "$until_text" ] || shot+=(--until-text "$until_text")
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a "$client" ${start_switch[@]+"${start_switch[@]}"} "${shot[@]}" || status=$?
  else
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$client" ${start_switch[@]+"${start_switch[@]}"} "${shot[@]}" || status=$?
  fi
  if [ "$status" -eq 0 ] && [ -s "$screenshot" ]; then
    echo "run-demo: screenshot written to $screenshot"
  else
    echo "run-demo: no screenshot was written" >&2
    [ "$status" -ne 0 ] || status=1
  fi
else
  "$client" ${start_switch[@]+"${start_switch[@]}"} || status=$?
fi
exit "$status"
