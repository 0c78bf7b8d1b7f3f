#!/usr/bin/env bash
# The Windows side of ./test.sh (which installs the packages first):
#   build/windows    64-bit VarnokExt.dll and the test suite (mingw-w64); the
#                    export table is checked on the Linux side, the test programs
#                    run under Wine in a throw-away prefix, headless
#   build/windows32  32-bit VarnokExt.dll alone: compiling it checks the 32-bit
#                    layout of the host records; its export table is checked too
# Fails on the first failing build or test.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
configure_and_build() { # build folder, toolchain, cmake options...
  local folder=$1 toolchain=$2; shift 2
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain" --no-warn-unused-cli "$@" >/dev/null
  cmake --build "$folder" -j "$jobs"
}

echo "=== windows32 (library alone)"
configure_and_build build/windows32 mingw-w64-i686.cmake -DVARNOKEXT_BUILD_TESTS=OFF
# The layout checks live in Interface/DalRecords.h: make sure the 32-bit build compiled them.
headers_compiled=$(ninja -C build/windows32 -t deps)
if ! grep -q 'Interface/DalRecords\.h' <<<"$headers_compiled"; then
  echo "error: no 32-bit library source includes Interface/DalRecords.h; its layout checks did not run" >&2
  exit 1
fi
tests/windows/check-exports.sh build/windows32/bin/VarnokExt.dll build/windows32/VarnokExt.dll.a \
  i686-w64-mingw32-objdump i686-w64-mingw32-c++filt .

echo "=== windows (DLL and tests under Wine)"
configure_and_build build/windows mingw-w64-x86_64.cmake

wine_root=$(mktemp -d)
export WINEPREFIX=$wine_root/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
stop_wine() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  rm -rf "$wine_root"
}
trap stop_wine EXIT
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
# A test under Wine now and then fails at once without a word (its process
# never started: the server wineboot left lingers, then goes); such a test
# gets one more run, a failing test fails both.
ctest --test-dir build/windows --output-on-failure --timeout 120 -j "$jobs" --repeat until-pass:2
