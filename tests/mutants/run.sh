#!/usr/bin/env bash
# Runs the suite against planted faults: every patch here (or the ones named)
# is applied, one at a time, to a scratch copy of the current tree, which is
# built incrementally and tested; the fault is "caught" when a test fails.
#
#   tests/mutants/run.sh [PATCH...]
#
# Prints one line per patch and the totals:
#   caught    a test failed (or timed out) with the fault in place
#   survived  every test passed: the fault needs a test (or is equivalent,
#             which its header says)
#   stale     the patch no longer applies to the tree: refresh it
#   broken    the tree did not build with the patch
# Exit code 0 when every patch was caught, 1 otherwise, 2 when the unchanged
# tree does not build or pass.
#
# Environment: MUTANT_TREE (the tree to copy, default this checkout: its
# tracked and untracked files as they are now), MUTANT_WORK (scratch folder,
# default build/mutants), MUTANT_TESTS (ctest regex of the suites to run,
# default the host, project and tool suites), MUTANT_TIMEOUT (seconds per test
# program, default 120), JOBS (default 8). GTEST_FILTER reaches the test
# programs, so the figures without some tests can be had too, e.g.
#   GTEST_FILTER='-HostFault*:TToolFault*:TToolAnnex*' tests/mutants/run.sh
# Not part of ./test.sh: a tool for whoever works on the tests.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tree=$(cd "${MUTANT_TREE:-$repo}" && pwd)
work=${MUTANT_WORK:-$repo/build/mutants}
tests=${MUTANT_TESTS:-^(Host|Project|VarnokTool)}
timeout=${MUTANT_TIMEOUT:-120}
jobs=${JOBS:-8}
src=$work/src
bld=$work/build
log=$work/log

if (($# > 0)); then
  patches=("$@")
else
  patches=("$repo"/tests/mutants/*.patch)
fi
for i in "${!patches[@]}"; do
  [[ -f ${patches[i]} ]] || { echo "no such patch: ${patches[i]}" >&2; exit 2; }
  patches[i]=$(realpath "${patches[i]}") # git -C below changes folder
done

# Copies the tracked and untracked (not ignored) files into the scratch tree.
# Only files whose content differs are copied, with a fresh time stamp, so
# the build there stays incremental.
sync_tree() {
  mkdir -p "$src" "$log"
  [[ -d $src/.git ]] || git -C "$src" init -q # its own root for git apply
  local list
  list=$(cd "$tree" && git ls-files -co --exclude-standard | sort)
  while IFS= read -r f; do
    [[ -f $tree/$f ]] || continue
    if ! cmp -s "$tree/$f" "$src/$f"; then
      mkdir -p "$(dirname "$src/$f")"
      cp "$tree/$f" "$src/$f"
    fi
  done <<<"$list"
  # Files gone from the tree go from the copy too.
  (cd "$src" && find . -path ./.git -prune -o -type f -print | sed 's|^\./||' | sort) |
    comm -23 - <(echo "$list") | while IFS= read -r f; do rm -f "$src/$f"; done
}

build_and_test() { # log file name
  cmake --build "$bld" -j "$jobs" >"$log/$1.build" 2>&1 || return 2
  # One failing test is enough to call a fault caught: stop at the first.
  GTEST_FAIL_FAST=1 ctest --test-dir "$bld" -R "$tests" -j "$jobs" --timeout "$timeout" --output-on-failure \
    --stop-on-failure >"$log/$1.test" 2>&1 || return 1
  return 0
}

sync_tree
# Warnings stay warnings: a fault that leaves a variable unused still builds.
cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNOKEXT_WERROR=OFF >"$log/configure" 2>&1 ||
  { echo "configuring the scratch tree failed (see $log/configure)" >&2; exit 2; }
build_and_test baseline
case $? in
  0) ;;
  2) echo "the unchanged tree does not build (see $log/baseline.build)" >&2; exit 2 ;;
  *) echo "the unchanged tree fails its tests (see $log/baseline.test)" >&2; exit 2 ;;
esac

declare -A count=([caught]=0 [survived]=0 [stale]=0 [broken]=0)
declare -a survivors=()
for p in "${patches[@]}"; do
  name=$(basename "$p" .patch)
  if ! git -C "$src" apply --check "$p" 2>/dev/null; then
    status=stale
  else
    git -C "$src" apply "$p"
    build_and_test "$name"
    case $? in
      0) status=survived; survivors+=("$p") ;;
      1) status=caught ;;
      *) status=broken ;;
    esac
    git -C "$src" apply -R "$p"
  fi
  count[$status]=$((count[$status] + 1))
  printf '%-9s %s\n' "$status" "$name"
done

echo "---"
echo "planted ${#patches[@]}: caught ${count[caught]}, survived ${count[survived]}," \
  "stale ${count[stale]}, broken ${count[broken]}"
for s in "${survivors[@]}"; do
  echo "survivor: $(basename "$s" .patch): $(head -n 1 "$s" | sed 's/^# //')"
done
((count[caught] == ${#patches[@]}))
