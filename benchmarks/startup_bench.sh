#!/usr/bin/env bash
# Runs the start-up benchmark under a fresh Xvfb display (2560x1600, room for
# the window at scale 2) and prints its figures.
# Usage: benchmarks/startup_bench.sh [path/to/korvinta] [runs]
#   (defaults: build/app/korvinta, 5 runs; the benchmark program is built
#    beside it as build/benchmarks/startup_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
korvinta=$(realpath "${1:-build/app/korvinta}")
bench="$(dirname "$korvinta")/../benchmarks/startup_bench"
exec xvfb-run -a -s "-screen 0 2560x1600x24" "$bench" "$korvinta" "${2:-5}"
