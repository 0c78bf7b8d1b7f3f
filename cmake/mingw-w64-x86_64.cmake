# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model).
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNOKEXT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNOKEXT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOKEXT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOKEXT_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${VARNOKEXT_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump of the cross binutils")

set(CMAKE_FIND_ROOT_PATH /usr/${VARNOKEXT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine (Debian's wine64), straight through its loader.
find_program(VARNOKEXT_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VARNOKEXT_WINE64 NAMES wine64 wine)
if(VARNOKEXT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNOKEXT_WINE64})
endif()
