#!/usr/bin/env bash
# Whole runs of varnok on the sample project and on a large generated one
# (32768 group addresses, 256 devices), timed side by side.
#   scripts/bench-varnok.sh [VARNOK_BINARY] [RUNS]
# Without a binary it builds the release build first (build/release). Each
# command runs RUNS times (default 5); the table shows the median wall time
# in milliseconds, the ratio large/sample, that ratio divided by the ratio of
# group addresses (about 1 when the time grows linearly with them), and the
# peak memory of each side.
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

# measure [--fresh DB] COMMAND...: runs the command RUNS times and prints the
# median wall time in milliseconds and the largest peak memory (resident set,
# MiB). With --fresh, DB is removed before each run (for the import).
measure() {
  python3 - "$runs" "$@" <<'PY'
import os, resource, statistics, subprocess, sys, time
runs, args = int(sys.argv[1]), sys.argv[2:]
fresh = None
if args[0] == "--fresh":
    fresh, args = args[1], args[2:]
times = []
for _ in range(runs):
    if fresh and os.path.exists(fresh):
        os.remove(fresh)
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    times.append((time.perf_counter() - start) * 1000)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"{statistics.median(times):.1f} {peak:.1f}")
PY
}

count_addresses() {
  "$varnok" --db "$1" tree --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
print(sum(len(m["subs"]) for g in d["groups"] for m in g["middles"]))'
}

sample_n=0
large_n=0
printf '%-20s %10s %10s %7s %9s %10s %10s\n' "command" "sample ms" "large ms" "ratio" "per addr" "sample MiB" "large MiB"
row() { # name, "sample ms MiB", "large ms MiB"
  read -r s sm <<<"$2"
  read -r l lm <<<"$3"
  awk -v name="$1" -v s="$s" -v l="$l" -v sm="$sm" -v lm="$lm" -v sn="$sample_n" -v ln="$large_n" 'BEGIN {
    r = (s > 0) ? l / s : 0
    printf "%-20s %10.1f %10.1f %7.1f %9.2f %10.1f %10.1f\n", name, s, l, r, r / (ln / sn), sm, lm }'
}
sample_import=$(measure --fresh "$work/sample.db" "$varnok" --db "$work/sample.db" import "$work/sample.json")
large_import=$(measure --fresh "$work/large.db" "$varnok" --db "$work/large.db" import "$work/large.json")
sample_n=$(count_addresses "$work/sample.db")
large_n=$(count_addresses "$work/large.db")
row "import" "$sample_import" "$large_import"
for command in "tree" "tree --lazy" "tree --json" "tables" "tables --json" "export" "params --device 1"; do
  # shellcheck disable=SC2086
  row "$command" "$(measure "$varnok" --db "$work/sample.db" $command)" "$(measure "$varnok" --db "$work/large.db" $command)"
done
echo "group addresses: sample $sample_n, large $large_n (ratio $(awk -v a="$large_n" -v b="$sample_n" 'BEGIN { printf "%.1f", a / b }'));" \
     "devices: 12 and 256; $runs runs each: median time, largest peak memory"
