# Cross build for 64-bit Windows with Debian's mingw-w64; test programs run
# under Wine.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(VARNOKEXT_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Straight through Debian's wine64 loader (the wine package's launcher is optional).
find_program(VARNOKEXT_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VARNOKEXT_WINE64 NAMES wine64 wine)
if(VARNOKEXT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNOKEXT_WINE64})
endif()
