#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer. After ctest, which starts
# every test in a process of its own, each test program runs whole and then
# shuffled in one process, so a test that depends on what another left
# behind fails here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# Runs each program listed in $1/test_programs.txt whole, then shuffled with
# a printed seed (replay a failure with --gtest_shuffle --gtest_random_seed=N),
# from its own folder as ctest does. A run's output shows when it fails.
run_test_programs() {
  local program seed log run
  log=$(mktemp)
  while IFS= read -r program; do
    [ -n "$program" ] || continue
    seed=$((RANDOM % 99999 + 1))
    for run in whole "shuffled, --gtest_random_seed=$seed"; do
      local args=(--gtest_brief=1)
      [ "$run" = whole ] || args+=(--gtest_shuffle --gtest_random_seed="$seed")
      if ! (cd "$(dirname "$program")" && "$program" "${args[@]}") </dev/null >"$log" 2>&1; then
        cat "$log"
        echo "FAILED: $program, $run"
        rm -f "$log"
        return 1
      fi
      echo "$program, $run: $(grep -a '^\[  PASSED  \]' "$log")"
    done
  done <"$1/test_programs.txt"
  rm -f "$log"
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
run_test_programs build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVINTA_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e
run_test_programs build-asan
