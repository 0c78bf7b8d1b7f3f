#!/usr/bin/env bash
# Whole runs of varnok on the sample project and on a large generated one
# (32768 group addresses, 256 devices), timed side by side.
#   scripts/bench-varnok.sh [VARNOK_BINARY] [RUNS]
# Without a binary it builds the release build first (build/release). Each
# command runs RUNS times (default 5); the table shows the median wall time
# in milliseconds, the ratio large/sample, and that ratio divided by the
# ratio of group addresses (about 1 when the time grows linearly).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -ge 1 ]]; then
  varnok=$(realpath "$1")
else
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOKEXT_BUILD_TESTS=OFF >/dev/null
  cmake --build build/release >/dev/null
  varnok=$PWD/build/release/Tools/varnok/varnok
fi
runs=${2:-5}
work=build/bench-varnok
mkdir -p "$work"
python3 scripts/make-sample.py --large "$work/large.json"
cp samples/sample-building.json "$work/sample.json"

# median_ms DB ARGS...: median wall time of RUNS runs, in milliseconds
median_ms() {
  local db=$1; shift
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$varnok" --db "$db" "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

# The import runs on a fresh database each time.
import_ms() {
  local json=$1 db=$2
  local times=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$db"
    local start end
    start=$(date +%s%N)
    "$varnok" --db "$db" import "$json" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

count_addresses() {
  "$varnok" --db "$1" tree --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
print(sum(len(m["subs"]) for g in d["groups"] for m in g["middles"]))'
}

sample_import=$(import_ms "$work/sample.json" "$work/sample.db")
large_import=$(import_ms "$work/large.json" "$work/large.db")
sample_n=$(count_addresses "$work/sample.db")
large_n=$(count_addresses "$work/large.db")

printf '%-24s %10s %10s %8s %12s\n' "command" "sample ms" "large ms" "ratio" "per address"
row() { # name, sample ms, large ms
  awk -v name="$1" -v s="$2" -v l="$3" -v sn="$sample_n" -v ln="$large_n" 'BEGIN {
    r = (s > 0) ? l / s : 0
    printf "%-24s %10.1f %10.1f %8.1f %12.2f\n", name, s, l, r, r / (ln / sn) }'
}
row "import" "$sample_import" "$large_import"
for command in "tree" "tree --lazy" "tree --json" "tables" "tables --json" "export" "params --device 1"; do
  # shellcheck disable=SC2086
  row "$command" "$(median_ms "$work/sample.db" $command)" "$(median_ms "$work/large.db" $command)"
done
echo "group addresses: sample $sample_n, large $large_n (ratio $(awk -v a="$large_n" -v b="$sample_n" 'BEGIN { printf "%.1f", a / b }')); $runs runs each, median"
