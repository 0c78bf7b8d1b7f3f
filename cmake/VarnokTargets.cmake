# Settings for VarnokExt's own targets only; nothing here leaks into callers.

set(VARNOKEXT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# Warnings (as errors when VARNOKEXT_WERROR) and, when asked, the sanitizers.
function(varnok_target_settings target)
  target_compile_features(${target} PRIVATE cxx_std_17)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VARNOKEXT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(VARNOKEXT_SANITIZE)
    target_compile_options(${target} PRIVATE ${VARNOKEXT_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${VARNOKEXT_SANITIZER_FLAGS})
  endif()
  if(VARNOKEXT_LIBFUZZER)
    # Coverage for libFuzzer in every target; the fuzz programs link it.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(WIN32)
    # No MinGW runtime DLLs to ship beside ours (or to find under Wine).
    target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++ -static)
  endif()
endfunction()

# find_package for a part that was switched on (the option named first): a
# missing package stops the configure step naming the package, the Debian
# package that provides it and the option that leaves the part out.
macro(varnok_require_package option package debian_package)
  find_package(${package} ${ARGN})
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR "${option}=ON needs ${package} (Debian package ${debian_package}; "
      "scripts/install-deps.sh installs it), or configure with -D${option}=OFF")
  endif()
endmacro()

# Every .cpp of the repository belongs to a target (or to a caller project
# that a test builds on its own): a file added without its line in a
# CMakeLists.txt fails the configure step instead of being left out, which
# would silently drop a test program or a source. Checked in the native build
# with host, tool and tests (benchmarks and fuzz targets when they are built).
set(VARNOKEXT_UNLISTED_SOURCE_FOLDERS
  tests/build          # caller projects, built by their own tests
  tests/windows)       # Windows build only
set(VARNOKEXT_OTHER_PLATFORM_SOURCES Platform/Win32Windows.cpp)

function(varnok_collect_sources directory out)
  set(sources "")
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source ${target_sources})
      if(NOT source MATCHES "^\\$<")
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_dir})
        list(APPEND sources ${source})
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    varnok_collect_sources(${subdirectory} subdirectory_sources)
    list(APPEND sources ${subdirectory_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(varnok_check_sources_listed)
  if(WIN32 OR NOT VARNOKEXT_TOP_LEVEL OR NOT VARNOKEXT_BUILD_TESTS OR NOT VARNOKEXT_BUILD_TOOL)
    return()
  endif()
  set(skipped_folders ${VARNOKEXT_UNLISTED_SOURCE_FOLDERS})
  if(NOT VARNOKEXT_BUILD_BENCH)
    list(APPEND skipped_folders bench)
  endif()
  if(NOT VARNOKEXT_BUILD_FUZZ)
    list(APPEND skipped_folders fuzz)
  endif()
  varnok_collect_sources(${PROJECT_SOURCE_DIR} listed)
  file(GLOB_RECURSE present RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/Interface/*.cpp ${PROJECT_SOURCE_DIR}/Platform/*.cpp ${PROJECT_SOURCE_DIR}/Source/*.cpp
    ${PROJECT_SOURCE_DIR}/Host/*.cpp ${PROJECT_SOURCE_DIR}/Project/*.cpp ${PROJECT_SOURCE_DIR}/Report/*.cpp ${PROJECT_SOURCE_DIR}/Tools/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.cpp
    ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  set(unlisted "")
  foreach(source ${present})
    set(skip OFF)
    foreach(folder ${skipped_folders})
      if(source MATCHES "^${folder}/")
        set(skip ON)
      endif()
    endforeach()
    if(NOT skip AND NOT source IN_LIST VARNOKEXT_OTHER_PLATFORM_SOURCES
       AND NOT ${PROJECT_SOURCE_DIR}/${source} IN_LIST listed)
      list(APPEND unlisted ${source})
    endif()
  endforeach()
  if(unlisted)
    list(JOIN unlisted "\n  " unlisted_text)
    message(FATAL_ERROR "These sources belong to no target; add each to its CMakeLists.txt:\n  ${unlisted_text}")
  endif()
endfunction()

# The public headers are exactly the top-level headers of Interface/,
# Platform/ and Source/ (private helpers live in internal/ subfolders): the
# list in CMakeLists.txt and the folders must agree, or the configure step
# fails naming the difference.
function(varnok_check_public_headers)
  file(GLOB present RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/Interface/*.h ${PROJECT_SOURCE_DIR}/Platform/*.h ${PROJECT_SOURCE_DIR}/Source/*.h)
  set(unlisted ${present})
  list(REMOVE_ITEM unlisted ${VARNOKEXT_PUBLIC_HEADERS})
  set(missing ${VARNOKEXT_PUBLIC_HEADERS})
  list(REMOVE_ITEM missing ${present})
  if(unlisted OR missing)
    message(FATAL_ERROR "VARNOKEXT_PUBLIC_HEADERS (CMakeLists.txt) must list exactly the top-level headers of "
      "Interface/, Platform/ and Source/ (private ones go to internal/); not listed: ${unlisted}; listed but absent: ${missing}")
  endif()
endfunction()

# A layer below the tool (Project/, and any folder given) includes no CLI11,
# no stream printing and no header of Tools/: it returns values and errors,
# and the tool alone talks to the terminal. The configure step fails naming
# each file and the include it must not have.
function(varnok_check_layer_includes folder)
  file(GLOB_RECURSE tool_headers RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Tools/*.h)
  set(forbidden_names "")
  foreach(header ${tool_headers})
    get_filename_component(name ${header} NAME)
    list(APPEND forbidden_names ${name})
  endforeach()
  file(GLOB_RECURSE layer_files RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  set(offences "")
  foreach(file ${layer_files})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
      get_filename_component(included_name "${included}" NAME)
      if(included MATCHES "^CLI/" OR included STREQUAL "iostream" OR included STREQUAL "cstdio"
         OR included STREQUAL "stdio.h" OR included_name IN_LIST forbidden_names)
        list(APPEND offences "${file}: #include ${included}")
      endif()
    endforeach()
  endforeach()
  if(offences)
    list(JOIN offences "\n  " offences_text)
    message(FATAL_ERROR "${folder}/ includes what belongs to the tool or the terminal (CLI11, printing, "
      "headers of Tools/):\n  ${offences_text}")
  endif()
endfunction()
