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
ctest --output-on-failure --timeout 120 -j "$(nproc)" "$@"
