# cmake -P RunCaller.cmake: configures, builds and runs the caller project in
# WORK_DIR, getting VarnokExt the way MODE says (see caller/CMakeLists.txt).
#   -DMODE=subdirectory|package|pkg-config -DWORK_DIR=... -DSOURCE_DIR=<repository>
#   -DPREFIX=<installed copy> -DLIBDIR=lib -DGENERATOR=... -DBUILD_TYPE=...
#   [-DTOOLCHAIN_FILE=...] [-DEMULATOR=...]    (cross builds: the program runs through EMULATOR)
#   [-DCXX_FLAGS=...]                          (compile and link flags, e.g. the sanitizers)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

set(build_dir ${WORK_DIR}/${MODE})
file(REMOVE_RECURSE ${build_dir})
set(options -DVARNOKEXT_CALLER_MODE=${MODE} -DVARNOKEXT_SOURCE_DIR=${SOURCE_DIR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
            -DCMAKE_PREFIX_PATH=${PREFIX})
if(CXX_FLAGS)
  list(APPEND options "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}")
endif()
if(TOOLCHAIN_FILE)
  # The toolchain confines package searches to the cross root: name the
  # installed package's folder itself.
  list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DVarnokExt_DIR=${PREFIX}/${LIBDIR}/cmake/VarnokExt)
endif()
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${PREFIX}/${LIBDIR}/pkgconfig)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/build/caller -B ${build_dir} -G ${GENERATOR} ${options})
run(${CMAKE_COMMAND} --build ${build_dir})
if(EXISTS ${build_dir}/caller.exe)
  set(program ${build_dir}/caller.exe)
else()
  set(program ${build_dir}/caller)
endif()
if(MODE STREQUAL "pkg-config")
  # pkg-config gives no run path: the installed library is found as an
  # installed system library would be.
  set(ENV{LD_LIBRARY_PATH} ${PREFIX}/${LIBDIR})
endif()
run(${EMULATOR} ${program})
