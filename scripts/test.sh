#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (all but the e2e tests, which
# run the real program under Xvfb). ctest runs each test program whole and
# shuffled, one process each (cmake/Korvinta.cmake), and each e2e script.
# KORVINTA_WERROR makes any compiler warning in our own code fail either build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVINTA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVINTA_SANITIZE=ON -DKORVINTA_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e
