#!/usr/bin/env bash
# The main job: builds everything, creates the sample project database and
# shows its group address tree and the tables of each device.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOKEXT_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
exec scripts/show-sample.sh build/release/Tools/varnok/varnok "$@"
