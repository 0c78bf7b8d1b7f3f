#!/usr/bin/env bash
# Creates the sample project database build/sample-building.db from
# samples/sample-building.json (afresh each time) and prints its group
# address tree and the group address table and association table of every
# device.
#   scripts/show-sample.sh VARNOK_BINARY [TREE_OPTION...]
# Options after the binary go to "varnok tree" (for example --two-level).
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: scripts/show-sample.sh VARNOK_BINARY [TREE_OPTION...]" >&2
  exit 2
fi
varnok=$(realpath "$1")
shift
cd "$(dirname "$0")/.."

db=build/sample-building.db
mkdir -p build
rm -f "$db" "$db-journal"
"$varnok" --db "$db" import samples/sample-building.json
echo
echo "=== Group address tree"
"$varnok" --db "$db" tree "$@"
echo
echo "=== Group address table and association table of each device"
"$varnok" --db "$db" tables
echo
echo "The sample database is $db; try: $varnok --db $db --help"
