#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) with libFuzzer, built by Debian's clang with
# AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer, for
# SECONDS each (default 60), starting from the seeds in fuzz/corpus/<target>/.
#   ./fuzz.sh [SECONDS [TARGET...]]
# New inputs collect in build/fuzz/corpus/<target>/, a finding is written to
# build/fuzz/findings/ (replay it: build/fuzz/fuzz/<target> FILE). Prints the
# executions per target; fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
targets=(JsonImportFuzz CsvImportFuzz AddressListCsvFuzz AddressExportXmlFuzz GroupAddressTextFuzz ProfileFuzz LibraryHostFuzz
         ChangeSetFuzz AddressRangeFuzz ReportTextFuzz)
if [[ $# -gt 1 ]]; then
  targets=("${@:2}")
fi
scripts/install-deps.sh

echo "=== fuzz (libFuzzer, ${seconds} s per target)"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DVARNOKEXT_LIBFUZZER=ON -DVARNOKEXT_SANITIZE=ON -DVARNOKEXT_BUILD_FUZZ=ON -DVARNOKEXT_BUILD_TESTS=OFF \
  -DVARNOKEXT_BUILD_TEST_SUPPORT=ON -DVARNOKEXT_BUILD_TOOL=OFF -DVARNOKEXT_INSTALL=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
# The import targets write a database file per input: in memory where there
# is a tmpfs, so the disk's sync does not set the pace.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build/fuzz/findings
summary=()
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  log=build/fuzz/$target.log
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-")
  if [[ -f fuzz/$target.dict ]]; then
    options+=(-dict="fuzz/$target.dict")
  fi
  if ! "build/fuzz/fuzz/$target" "${options[@]}" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "error: $target found a fault (input in build/fuzz/findings/, log $log)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary+=("$(printf '%-22s %10s executions in %s s' "$target" "$runs" "$seconds")")
done
printf '%s\n' "${summary[@]}"
