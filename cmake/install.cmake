include(CMakePackageConfigHelpers)

install(TARGETS layoutkeep lkp_base EXPORT layoutkeepTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Only the public headers are installed, keeping their folders under
# include/layoutkeep; consumers put include/ on their path and write
# #include <layoutkeep/core/layoutkeep_handler.h>.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/public-headers.txt LKP_PUBLIC_HEADERS REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/public-headers.txt)
foreach(header ${LKP_PUBLIC_HEADERS})
  # A header in a backend's folder of a layer goes in with that backend only;
  # the simulated desktop's own API (desktop.h) is the sim backend's.
  get_filename_component(dir ${header} DIRECTORY)
  get_filename_component(dir_parent ${dir} DIRECTORY)
  get_filename_component(dir_name ${dir} NAME)
  if(dir_parent IN_LIST LKP_LAYER_FOLDERS AND dir_name IN_LIST LKP_BACKEND_WORDS
     AND NOT dir_name IN_LIST LKP_BACKEND_FOLDERS)
    continue()
  endif()
  lkp_on_backend(on_sim sim)
  if(NOT on_sim AND header STREQUAL "platform/win32/desktop.h")
    continue()
  endif()
  if(dir STREQUAL "capi")
    set(dir "")  # <layoutkeep/layoutkeep.h>
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/layoutkeep/${dir})
endforeach()

install(EXPORT layoutkeepTargets NAMESPACE layoutkeep::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/layoutkeep)
set(LKP_PACKAGE_FOR_WINDOWS FALSE)
if(WIN32)
  set(LKP_PACKAGE_FOR_WINDOWS TRUE)
  # The C interface's import library for programs built for the MSVC ABI,
  # beside the one for mingw-w64.
  install(FILES ${PROJECT_BINARY_DIR}/layoutkeep.lib DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
  # pkg-config's file of the C interface, relocatable with the prefix.
  file(RELATIVE_PATH LKP_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/layoutkeep.pc.in ${PROJECT_BINARY_DIR}/layoutkeep.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/layoutkeep.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/layoutkeepConfig.cmake.in
  ${PROJECT_BINARY_DIR}/layoutkeepConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/layoutkeep
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/layoutkeepConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/layoutkeepConfig.cmake
              ${PROJECT_BINARY_DIR}/layoutkeepConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/layoutkeep)

# The documents: what the library is, the file formats, the C interface.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB LKP_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${LKP_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
