#!/usr/bin/env bash
# Runs test suites under valgrind's memcheck on an optimised build without sanitizers. Heap damage that
# the sanitized build hides shows up there: writes from Qt's own (uninstrumented) code into memory our
# code released, or a miscompiled destruction that only an optimised build turns into a crash.
# Slow (tens of times slower than a plain run): name the suites that matter, or none for all of them.
#   ./scripts/memcheck.sh projects_tests notes_tests
#   GTEST_FILTER='ProjectsDialogsView.*' ./scripts/memcheck.sh projects_tests
#   JOBS=4 ./scripts/memcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
# Release with line tables only keeps the folder small; valgrind still names files and lines.
cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g1 -DORVEL_WERROR=OFF \
  -DORVEL_BUILD_BENCH=OFF >/dev/null
suites=("$@")
if [ ${#suites[@]} -eq 0 ]; then
  mapfile -t suites < <(cd build-memcheck && ctest -N | sed -n 's/^ *Test *#[0-9]*: \([a-z0-9_]*_tests\)\.shard.*/\1/p' | sort -u)
fi
cmake --build build-memcheck --target "${suites[@]}"

mkdir -p build-memcheck/memcheck
run() {
  local suite=$1
  # The JavaScript and regular-expression compilers make code valgrind cannot follow: interpreted, every
  # report names a function.
  if QT_QPA_PLATFORM=offscreen QV4_FORCE_INTERPRETER=1 QT_ENABLE_REGEXP_JIT=0 valgrind --tool=memcheck --error-exitcode=99 --leak-check=no \
      --suppressions=tests/support/valgrind.supp --num-callers=40 \
      "build-memcheck/bin/$suite" --gtest_brief=1 >"build-memcheck/memcheck/$suite.log" 2>&1; then
    echo "ok     $suite"
  else
    echo "FAILED $suite (build-memcheck/memcheck/$suite.log)"
  fi
}
export -f run
printf '%s\n' "${suites[@]}" | xargs -P "${JOBS:-1}" -I{} bash -c 'run {}' | tee build-memcheck/memcheck/summary.txt
if grep -q '^FAILED' build-memcheck/memcheck/summary.txt; then
  echo "memcheck found errors; see the logs above" >&2
  exit 1
fi
