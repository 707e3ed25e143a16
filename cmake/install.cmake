include(CMakePackageConfigHelpers)

install(TARGETS layoutkeep lkp_base EXPORT layoutkeepTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Public headers keep their folder layout under include/layoutkeep.
foreach(dir platform platform/gen platform/di platform/win32 platform/mfc platform/hook
            model file store core util)
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/layoutkeep/${dir})
endforeach()

install(EXPORT layoutkeepTargets NAMESPACE layoutkeep::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/layoutkeep)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/layoutkeepConfig.cmake.in
  ${PROJECT_BINARY_DIR}/layoutkeepConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/layoutkeep)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/layoutkeepConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/layoutkeepConfig.cmake
              ${PROJECT_BINARY_DIR}/layoutkeepConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/layoutkeep)
