# cmake -P CheckInstall.cmake: installs the build in BINARY_DIR into PREFIX
# (afresh) and checks what a caller receives: exactly the top-level headers
# of Interface/, Platform/ and Source/ (none from an internal/ folder), the
# test support headers, the library files, the CMake package and the
# pkg-config files.
# With TOOL on, also the varnok tool, its shell completions and its manual
# page.
#   -DBINARY_DIR=... -DSOURCE_DIR=<repository> -DPREFIX=... -DLIBDIR=lib -DWINDOWS=ON|OFF -DTOOL=ON|OFF
set(problems "")
function(expect_file path)
  if(NOT EXISTS ${PREFIX}/${path})
    set(problems "${problems}\n  missing: ${path}" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BINARY_DIR} failed (${result})")
endif()

file(GLOB expected RELATIVE ${SOURCE_DIR}/Interface ${SOURCE_DIR}/Interface/*.h)
file(GLOB platform RELATIVE ${SOURCE_DIR}/Platform ${SOURCE_DIR}/Platform/*.h)
file(GLOB source RELATIVE ${SOURCE_DIR}/Source ${SOURCE_DIR}/Source/*.h)
list(APPEND expected ${platform} ${source})
list(SORT expected)
file(GLOB installed RELATIVE ${PREFIX}/include/VarnokExt ${PREFIX}/include/VarnokExt/*.h)
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(problems "${problems}\n  public headers installed: ${installed}\n  expected: ${expected}")
endif()

file(GLOB_RECURSE internal_headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*/internal/*.h)
file(GLOB_RECURSE everything_installed RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(header ${internal_headers})
  get_filename_component(name ${header} NAME)
  foreach(file ${everything_installed})
    if(file MATCHES "(^|/)${name}$")
      set(problems "${problems}\n  internal header installed: ${file} (${header})")
    endif()
  endforeach()
endforeach()

expect_file(include/VarnokExt/TestSupport/ScriptedHost.h)
if(WINDOWS)
  expect_file(bin/VarnokExt.dll)
  expect_file(${LIBDIR}/VarnokExt.dll.a)
else()
  expect_file(${LIBDIR}/libVarnokExt.so)
endif()
expect_file(${LIBDIR}/cmake/VarnokExt/VarnokExtConfig.cmake)
expect_file(${LIBDIR}/pkgconfig/varnokext.pc)
expect_file(${LIBDIR}/pkgconfig/varnokext-testsupport.pc)

if(TOOL)
  # The tool with what is made from its command table.
  expect_file(bin/varnok)
  expect_file(share/bash-completion/completions/varnok)
  expect_file(share/zsh/site-functions/_varnok)
  expect_file(share/fish/vendor_completions.d/varnok.fish)
  expect_file(share/man/man1/varnok.1)
endif()

if(problems)
  message(FATAL_ERROR "the installed copy in ${PREFIX} is not what a caller expects:${problems}")
endif()
