#!/usr/bin/env bash
# Every test: installs what is missing, then builds and runs the suite
#   1. natively,
#   1b. the optimised build of ./run.sh (compiled only),
#   2. natively with AddressSanitizer and UndefinedBehaviorSanitizer (leak checks on),
#   3. the fuzz targets with libFuzzer (clang, ASan, UBSan), 20 s each,
#   4. as the Windows DLL (mingw-w64), its tests run under Wine.
# Fails on the first failing build, test, sanitizer or fuzzer finding.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh windows

jobs=$(nproc)
run_suite() { # name, cmake options...
  local name=$1; shift
  echo "=== $name"
  cmake -S . -B "build/$name" -G Ninja "$@" >/dev/null
  cmake --build "build/$name" -j "$jobs"
  ctest --test-dir "build/$name" --output-on-failure -j "$jobs"
  echo "=== $name done after ${SECONDS} s"
}

run_suite native -DCMAKE_BUILD_TYPE=Debug -DVARNOKEXT_BUILD_BENCH=ON  # benchmarks compiled, not run

# The optimised build ./run.sh makes: gcc warns at -O3 of things a Debug build
# never sees, and warnings are errors.
echo "=== release (the build of ./run.sh)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOKEXT_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The install and caller checks ran natively already.
run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DVARNOKEXT_SANITIZE=ON -DVARNOKEXT_INSTALL=OFF
unset ASAN_OPTIONS UBSAN_OPTIONS

./fuzz.sh 20

if [[ -x scripts/test-windows.sh ]]; then
  scripts/test-windows.sh
fi
echo "=== every suite passed after ${SECONDS} s"
