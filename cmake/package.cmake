# The packages scripts/package makes with CPack from a release build: on
# Windows a ZIP (the stripped DLL, layoutkeep.exe, both import libraries, the
# headers, the CMake package, the documents), on Linux a DEB (the same for
# Linux, with pkg-config's file), both named layoutkeep-<version>-<system>.
set(CPACK_PACKAGE_NAME layoutkeep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Remembers window layouts in an XML settings file and keeps a settings store in a file")
set(CPACK_PACKAGE_CONTACT "Layoutkeep developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_SYSTEM_NAME amd64)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  # What the shared library and the tool load (Debian 12's packages).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libboost-regex1.74.0, libpugixml1v5, libstdc++6, libgcc-s1, libc6")
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
include(CPack)
