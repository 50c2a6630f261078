#!/usr/bin/env bash
# Typing into the work minutes box with every fsync and fdatasync delayed
# (a slow disk): how long each key blocks the window's thread, and when the
# last value typed reaches Korvinta.ini. Prints the figures of this tree's
# settings store and, beside them, of the store at a base revision (main by
# default), built from `git archive` into build/keystroke-base/.
# Usage: benchmarks/keystroke_writes.sh [base-revision] [delay-ms] [keys] [gap-ms]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-main}
delay=${2:-200}
keys=${3:-30}
gap=${4:-200}

cmake --build build --target keystroke_writes fsync_delay_shim >/dev/null
shim=$(realpath build/benchmarks/libfsync_delay_shim.so)

basesrc=build/keystroke-base/src
basebuild=build/keystroke-base/build
rm -rf "$basesrc"
mkdir -p "$basesrc"
git archive "$base" | tar -x -C "$basesrc"
# This tree's benchmark, built against the base revision's store.
cp benchmarks/keystroke_writes.cpp benchmarks/fsync_delay_shim.c benchmarks/CMakeLists.txt "$basesrc/benchmarks/"
cmake -S "$basesrc" -B "$basebuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$basebuild" --target keystroke_writes -j4 >/dev/null

run() {
  KORVINTA_FSYNC_DELAY_MS=$delay LD_PRELOAD=$shim "$1" "$keys" "$gap" "$(pwd)/build"
}
echo "every fsync/fdatasync delayed $delay ms"
printf '%-12s ' "$base:"
run "$basebuild/benchmarks/keystroke_writes"
printf '%-12s ' "this tree:"
run build/benchmarks/keystroke_writes
