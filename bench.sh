#!/usr/bin/env bash
# Every speed comparison of VarnokExt side by side, on a release build:
# the tree load against its floor (32,768 and 8,192 addresses), the tree's
# memory against its records, the device tables' cost per link, and the
# varnok tool against a Python script and the sqlite3 shell on the large
# generated project. Ends with a line naming the machine (CPU model, cores,
# whether taskset restricts this run to some of them) and one line per
# comparison:
#   <name>: <ratio>x (<A> vs <B>)
#   ./bench.sh [ROUNDS]        (default 7 rounds; ratios are medians)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOKEXT_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" >/dev/null
python3 bench/compare.py build/bench "${1:-7}"
