#!/usr/bin/env bash
# Builds Korvinta and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target korvinta -j"$(nproc)"
exec build/app/korvinta "$@"
