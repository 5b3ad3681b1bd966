#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and the address and
# undefined-behaviour sanitizers, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
# Benchmarks are built optimised on their own (README), not in the sanitized test build.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEL_WERROR=ON -DORVEL_SANITIZE=ON \
  -DORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-test
cd build-test
if ! ctest --output-on-failure --no-label-summary --timeout 120 -j "$(nproc)" "$@"; then
  # A failing suite's log can be long enough to hide its failed checks: they come last.
  echo
  echo "Failed checks:"
  grep -a -E -A3 ': Failure$|^\[  FAILED  \]|ERROR: [A-Za-z]*Sanitizer|runtime error:' \
    Testing/Temporary/LastTest.log | grep -v -E '^\[  FAILED  \] [0-9]+ tests?, listed below' | tail -n 40 || true
  exit 1
fi
