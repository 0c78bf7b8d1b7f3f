# cmake --install: the public headers (include/VarnokExt/), the shared library
# (on Windows the DLL in bin/ and its import library in lib/), the CMake
# package (find_package(VarnokExt) gives VarnokExt::VarnokExt, and
# VarnokExt::TestSupport where the scripted host double was built) and the
# pkg-config files varnokext.pc and varnokext-testsupport.pc. The headers of
# the internal/ folders are private to the build and never installed.
include(CMakePackageConfigHelpers)

set(VARNOKEXT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VarnokExt)

install(TARGETS VarnokExt EXPORT VarnokExtTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${VARNOKEXT_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VarnokExt)
if(VARNOKEXT_BUILD_TEST_SUPPORT)
  install(TARGETS VarnokTestSupport EXPORT VarnokExtTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  get_target_property(test_support_headers VarnokTestSupport VARNOKEXT_INSTALLED_HEADERS)
  list(TRANSFORM test_support_headers PREPEND tests/support/)
  install(FILES ${test_support_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VarnokExt/TestSupport)
endif()

install(EXPORT VarnokExtTargets NAMESPACE VarnokExt:: DESTINATION ${VARNOKEXT_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/VarnokExtConfig.cmake.in ${PROJECT_BINARY_DIR}/VarnokExtConfig.cmake
  INSTALL_DESTINATION ${VARNOKEXT_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VarnokExtConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VarnokExtConfig.cmake ${PROJECT_BINARY_DIR}/VarnokExtConfigVersion.cmake
  DESTINATION ${VARNOKEXT_INSTALL_CMAKEDIR})

# The .pc files find the prefix from their own place, so a copy installed
# with cmake --install --prefix elsewhere still points at itself.
file(RELATIVE_PATH VARNOKEXT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(pc_files varnokext.pc)
if(VARNOKEXT_BUILD_TEST_SUPPORT)
  list(APPEND pc_files varnokext-testsupport.pc)
endif()
foreach(pc_file ${pc_files})
  configure_file(cmake/${pc_file}.in ${PROJECT_BINARY_DIR}/${pc_file} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
