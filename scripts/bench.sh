#!/usr/bin/env bash
# Builds and runs the benchmarks and prints one line per ratio: the engine
# beside its reference (pugixml, the standard library's map) and each page
# stage per element at 50k beside 1k (1.0 is linear).
#   BUILD_DIR   build tree (default build)
#   MIN_TIME    seconds per benchmark and repetition (default 0.2)
#   REPETITIONS runs of each benchmark; the fastest counts, so that a busy
#               machine disturbs the ratios less (default 5)
#   BENCH_EXE   run only this benchmark program instead of building them (to
#               set two builds side by side)
# Besides the page and map figures, every pair of benchmarks named
# "<label>|ours" and "<label>|reference" prints "<label>: ours / reference".
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
# Benchmarks that paint need a Qt platform, never a display.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
JOBS="${JOBS:-3}"
MIN_TIME="${MIN_TIME:-0.2}"
REPETITIONS="${REPETITIONS:-5}"

BENCH_EXE="${BENCH_EXE:-}"
if [ -z "$BENCH_EXE" ]; then
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake "$BUILD_DIR" -DZV_BUILD_BENCH=ON >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target bench_all >&2
  programs=("$BUILD_DIR"/bench/*Bench)
else
  programs=("$BENCH_EXE")
fi

results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
for program in "${programs[@]}"; do
  "$program" --benchmark_min_time="$MIN_TIME" --benchmark_repetitions="$REPETITIONS" \
    --benchmark_format=json --benchmark_out="$results/$(basename "$program").json" \
    --benchmark_out_format=json >/dev/null
done

python3 - "$results" <<'PY'
import json
import os
import sys

runs = []
for name in sorted(os.listdir(sys.argv[1])):
    with open(os.path.join(sys.argv[1], name), encoding="utf-8") as file:
        runs += json.load(file)["benchmarks"]

seconds = {}
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
for run in runs:
    if run.get("run_type", "iteration") != "iteration":
        continue
    parts = run["name"].split("/")
    key = (parts[0], int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0)
    value = run["real_time"] * scale[run["time_unit"]]
    seconds[key] = min(value, seconds.get(key, value))

def line(text, value):
    print(f"{text}: {value:.2f}")

def have(*keys):
    return all(key in seconds for key in keys)

sizes = (1000, 5000, 50000)
if not have(("PageLoad", 1000)):
    sizes = ()
for size in sizes:
    line(f"page load {size // 1000}k / pugixml parse", seconds[("PageLoad", size)] / seconds[("PugixmlParse", size)])
for size in sizes:
    line(f"page write {size // 1000}k / pugixml save", seconds[("PageWrite", size)] / seconds[("PugixmlSave", size)])
for stage, name in (("PageLoad", "page load"), ("PageWrite", "page write"), ("PageTeardown", "teardown")):
    if not sizes:
        break
    per_1k = seconds[(stage, 1000)] / 1000
    per_50k = seconds[(stage, 50000)] / 50000
    line(f"{name} per element 50k / 1k", per_50k / per_1k)
if have(("MapTagNamesEngine", 0), ("MapPathsEngine", 0)):
    line("map lookup tag names / std::unordered_map", seconds[("MapTagNamesEngine", 0)] / seconds[("MapTagNamesStandard", 0)])
    line("map lookup paths / std::unordered_map", seconds[("MapPathsEngine", 0)] / seconds[("MapPathsStandard", 0)])
for (name, _), value in sorted(seconds.items()):
    if name.endswith("|ours") and (name[:-5] + "|reference", 0) in seconds:
        line(name[:-5], value / seconds[(name[:-5] + "|reference", 0)])
PY
