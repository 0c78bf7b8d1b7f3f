#!/usr/bin/env bash
# Every speed comparison of VarnokExt side by side, on a release build:
# the tree load against its floor (32,768 and 8,192 addresses), natively and
# for a Windows caller of a Release VarnokExt.dll built by mingw-w64, run
# under Wine (skipped with a note where mingw-w64 or Wine is missing:
# scripts/install-deps.sh windows installs them), the tree's memory against
# its records, the device tables' cost per link, and the
# varnok tool against a Python script and the sqlite3 shell on the large
# generated project (import, tables, tree, move, diff of two versions, undo
# of a 1,000-change change set). Ends with a line naming the machine (CPU model, cores,
# whether taskset restricts this run to some of them) and one line per
# comparison:
#   <name>: <ratio>x (<A> vs <B>)
#   ./bench.sh [ROUNDS]        (default 7 rounds; ratios are medians)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOKEXT_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" >/dev/null
windows_build=()
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && { [[ -x /usr/lib/wine/wine64 ]] || command -v wine64 >/dev/null; }; then
  cmake -S . -B build/bench-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DVARNOKEXT_BUILD_TESTS=OFF -DVARNOKEXT_BUILD_TEST_SUPPORT=ON -DVARNOKEXT_BUILD_BENCH=ON -DVARNOKEXT_INSTALL=OFF \
        --no-warn-unused-cli >/dev/null
  cmake --build build/bench-windows -j "$(nproc)" >/dev/null
  windows_build=(build/bench-windows)
fi
python3 bench/compare.py build/bench "${1:-7}" "${windows_build[@]}"
