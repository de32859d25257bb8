#!/usr/bin/env bash
# Builds and runs the benchmarks and prints one line per ratio: the engine
# beside its reference (pugixml, the standard library's map) and each page
# stage per element at 50k beside 1k (1.0 is linear).
#   BUILD_DIR   build tree (default build)
#   MIN_TIME    seconds per benchmark and round (default 0.2)
#   ROUNDS      rounds (default 9): every round runs each side of a ratio
#               once, both in one process, one right after the other, so
#               that a busy machine slows both alike; a line gives the
#               median of the rounds' ratios and, in brackets, the lowest
#               and highest
#   BENCH_EXE   run only this benchmark program instead of building them (to
#               set two builds side by side)
#   PGO         0: build the page engine without its trained profile
#               (scripts/pgo-profile.sh)
# Besides the page and map figures, every pair of benchmarks named
# "<label>|ours" and "<label>|reference" prints "<label>: ours / reference";
# the text values also print their share of the collector period.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
# Benchmarks that paint need a Qt platform, never a display.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
JOBS="${JOBS:-3}"
export MIN_TIME="${MIN_TIME:-0.2}"
export ROUNDS="${ROUNDS:-9}"

BENCH_EXE="${BENCH_EXE:-}"
if [ -z "$BENCH_EXE" ]; then
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  # The page engine is measured as the program is built to run: guided by
  # its trained profile (PGO=0: without).
  pgo_settings="-DZV_PGO_PROFILE="
  if [ "${PGO:-1}" != 0 ]; then
    pgo_settings="$(bash scripts/pgo-profile.sh "$BUILD_DIR")"
  fi
  # shellcheck disable=SC2086 # two settings, split on purpose
  cmake "$BUILD_DIR" -DZV_BUILD_BENCH=ON $pgo_settings >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target bench_all >&2
  programs=("$BUILD_DIR"/bench/*Bench)
else
  programs=("$BENCH_EXE")
fi

python3 - "${programs[@]}" <<'PY'
import json
import os
import statistics
import subprocess
import sys
import tempfile

MIN_TIME = os.environ["MIN_TIME"]
ROUNDS = int(os.environ["ROUNDS"])
SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SIZES = (1000, 5000, 50000)
# Parts of a benchmark's full name that tell how it is run, not what it runs.
RUN_PARTS = ("manual_time", "real_time", "process_time")


def key_of(full_name):
    return "/".join(part for part in full_name.split("/") if part not in RUN_PARTS)


def exact_filter(full_names):
    # Brackets make every special character literal, for ECMAScript and
    # POSIX expressions alike.
    def literal(name):
        return "".join(f"[{c}]" if c in ".$*+?()[{}|" else "." if c in "\\^]" else c for c in name)
    return "^(" + "|".join(literal(name) for name in full_names) + ")$"


def listed(program):
    out = subprocess.run([program, "--benchmark_list_tests=true"], check=True, capture_output=True, text=True)
    return {key_of(line): line for line in out.stdout.splitlines() if line.strip()}


def groups_of(names):
    """The benchmarks run together, each group in one process per round."""
    groups = []

    def add(*keys):
        if all(key in names for key in keys):
            groups.append(keys)

    for prefix in ("", "Mixed"):
        for size in SIZES:
            add(f"{prefix}PageLoad/{size}", f"{prefix}PugixmlParse/{size}")
            add(f"{prefix}PageWrite/{size}", f"{prefix}PugixmlSave/{size}")
    add("PageTeardown/1000", "PageTeardown/50000")
    add("MapTagNamesEngine", "MapTagNamesStandard")
    add("MapPathsEngine", "MapPathsStandard")
    for key in sorted(names):
        if key.endswith("|ours"):
            add(key, key[: -len("|ours")] + "|reference")
    return groups


def run_group(program, full_names, out_path):
    done = subprocess.run(
        [program, f"--benchmark_filter={exact_filter(full_names)}", f"--benchmark_min_time={MIN_TIME}",
         "--benchmark_repetitions=1", f"--benchmark_out={out_path}", "--benchmark_out_format=json"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"{program} failed on {', '.join(full_names)}:\n{done.stderr}")
    with open(out_path, encoding="utf-8") as file:
        runs = json.load(file)["benchmarks"]
    seconds = {}
    for run in runs:
        if run.get("run_type", "iteration") == "iteration":
            seconds[key_of(run["name"])] = run["real_time"] * SCALE[run["time_unit"]]
    return seconds


plan = []
for program in sys.argv[1:]:
    names = listed(program)
    plan += [(program, [names[key] for key in group]) for group in groups_of(names)]

# rounds[i]: every benchmark's seconds in round i.
rounds = []
with tempfile.TemporaryDirectory() as scratch:
    out_path = os.path.join(scratch, "round.json")
    for _ in range(ROUNDS):
        seconds = {}
        for program, full_names in plan:
            seconds.update(run_group(program, full_names, out_path))
        rounds.append(seconds)


def line(text, ours, reference, scale=1.0):
    ratios = [r[ours] / r[reference] * scale for r in rounds if ours in r and reference in r]
    if ratios:
        print(f"{text}: {statistics.median(ratios):.2f} [{min(ratios):.2f} {max(ratios):.2f}]")


for prefix, page in (("", ""), ("Mixed", "mixed ")):
    for size in SIZES:
        line(f"{page}page load {size // 1000}k / pugixml parse", f"{prefix}PageLoad/{size}", f"{prefix}PugixmlParse/{size}")
    for size in SIZES:
        line(f"{page}page write {size // 1000}k / pugixml save", f"{prefix}PageWrite/{size}", f"{prefix}PugixmlSave/{size}")
for stage, name in (("PageLoad", "page load"), ("PageWrite", "page write"), ("PageTeardown", "teardown")):
    line(f"{name} per element 50k / 1k", f"{stage}/50000", f"{stage}/1000", 1000 / 50000)
line("map lookup tag names / std::unordered_map", "MapTagNamesEngine", "MapTagNamesStandard")
line("map lookup paths / std::unordered_map", "MapPathsEngine", "MapPathsStandard")
labels = sorted({key[: -len("|ours")] for r in rounds for key in r if key.endswith("|ours")})
for label in labels:
    line(label, f"{label}|ours", f"{label}|reference")


def share_of_period(text, ours, period):
    shares = [r[ours] / period for r in rounds if ours in r]
    if shares:
        print(f"{text}: {statistics.median(shares):.3f} [{min(shares):.3f} {max(shares):.3f}]")


# The values' share of a core: one cycle's work per 250 ms collector period.
share_of_period("text values 2k cycle / 250 ms collector period", "text values 2k cycle|ours", 0.25)
PY
