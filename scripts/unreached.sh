#!/usr/bin/env bash
# Fails on each function of the project's libraries that the program,
# zentavial, never reaches, unless scripts/unreached-allowed.txt lists it
# with its reason.
#
# How: the program is built by clang in a tree of its own (ZV_UNREACHED_CHECK)
# with each function and datum in a section of its own (-ffunction-sections
# -fdata-sections), unoptimised and without debug information (-O0 -g0: no
# call is inlined away, and it compiles fastest), the project's inline
# functions emitted whether called or not (-femit-all-decls: a getter only
# tests call counts too), and every project library linked whole, so that a
# library member nothing pulls in counts too. The linker drops every section
# no kept section refers to (--gc-sections) and names each
# (--print-gc-sections); scripts/unreached.py reads those names, keeps the
# code of the project's own libraries (src/ of the tree: not the generated
# gRPC code, not outside libraries), demangles them and compares them with
# the list, one function an entry; an entry that names nothing unreached
# fails the check too.
#
# Inline functions, template instances and compiler-made functions of a
# header are emitted into every object that uses them, as COMDAT groups or
# weak symbols: the linker keeps one copy and drops the others. Such a
# function counts as unreached only when no copy of it is left, that is
# when the program defines no external symbol of that demangled name, and a
# template when no instance of it is left; the standard library's, Qt's and
# gRPC's instances are outside code. Complete and base-object variants of a
# constructor or destructor are one function. File-local functions (static,
# anonymous namespace) are their object's own and count when their one copy
# is dropped. Virtual functions of a class the program makes are kept
# through its vtable, called or not: the check finds classes nothing makes
# and functions nothing calls, not virtual functions nothing calls.
#
#   UNREACHED_DIR  the check's tree (default build-unreached)
#   JOBS           parallel compiles (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."

UNREACHED_DIR="${UNREACHED_DIR:-build-unreached}"
JOBS="${JOBS:-2}"

# Only what the program needs: no tests, benchmarks or fuzz harnesses. The
# build type's flags are replaced whole; NDEBUG as in the shipped program, so
# that code only assertions call counts as unreached there too. Built with
# clang, whose unoptimised compiles take about two thirds of gcc's time here
# (gcc pays most of the difference loading the precompiled headers); a tree
# configured for another compiler is started anew.
if [ -f "$UNREACHED_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$UNREACHED_DIR/CMakeCache.txt"; then
  rm -rf "$UNREACHED_DIR"
fi
mkdir -p "$UNREACHED_DIR"
cmake -S . -B "$UNREACHED_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZV_UNREACHED_CHECK=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF -DZV_DEBUG_LEVEL=0 \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g0 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -g0 -DNDEBUG" \
  > "$UNREACHED_DIR/configure.log" 2>&1 || { cat "$UNREACHED_DIR/configure.log"; exit 1; }

# The link's output is the linker's list: the program is linked anew each run.
program="$UNREACHED_DIR/src/main/zentavial"
rm -f "$program"
build_log="$UNREACHED_DIR/unreached-build.log"
if ! bash scripts/with-compiler-hugepages.sh "$UNREACHED_DIR" \
  cmake --build "$UNREACHED_DIR" -j "$JOBS" --target zentavial > "$build_log" 2>&1; then
  grep -v "removing unused section" "$build_log" | tail -n 200
  exit 1
fi

python3 scripts/unreached.py --gc-log "$build_log" --binary "$program" --project-files '(^|/)src/' \
  --allowed scripts/unreached-allowed.txt --source-root src
