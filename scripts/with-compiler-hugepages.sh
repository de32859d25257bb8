#!/usr/bin/env bash
# with-compiler-hugepages.sh <folder> <command...>
# Runs a build command with the compilers' large blocks of memory on
# transparent huge pages (scripts/compiler-hugepages.c, built into <folder>),
# and glibc's heap too (its hugetlb setting). A cold build takes about an
# eighth less processor time so on a machine that gives huge pages only on
# request. Where the kernel gives none, or the preload cannot be built, the
# command runs as it is.
set -euo pipefail
folder="$1"
shift
mkdir -p "$folder"
preload="$(cd "$folder" && pwd)/compiler-hugepages.so"
if [ -r /sys/kernel/mm/transparent_hugepage/enabled ] \
  && ! grep -q '\[never\]' /sys/kernel/mm/transparent_hugepage/enabled \
  && cc -O2 -shared -fPIC -o "$preload.new" "$(dirname "$0")/compiler-hugepages.c" -ldl 2> /dev/null; then
  mv -f "$preload.new" "$preload"
  export LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}"
  export GLIBC_TUNABLES="glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}"
fi
exec "$@"
