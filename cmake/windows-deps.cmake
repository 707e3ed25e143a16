# The libraries of the Windows cross build, from the folder scripts/windows-deps
# fills (LKP_WINDOWS_DEPS): Boost's headers (Boost.Regex is header-only in
# 1.81), pugixml built from its sources, CLI11's headers. GoogleTest comes from
# tests/CMakeLists.txt, built from Debian's sources of it.
if(NOT LKP_WINDOWS_DEPS OR NOT EXISTS ${LKP_WINDOWS_DEPS}/.complete)
  message(FATAL_ERROR "LKP_WINDOWS_DEPS (${LKP_WINDOWS_DEPS}) holds no libraries: run scripts/windows-deps first")
endif()

# Imported, as find_package(Boost) makes them, so that the installed package
# names them the same way.
add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
target_include_directories(Boost::headers SYSTEM INTERFACE ${LKP_WINDOWS_DEPS}/boost/usr/include)
add_library(Boost::regex INTERFACE IMPORTED GLOBAL)
target_link_libraries(Boost::regex INTERFACE Boost::headers)

add_library(lkp_pugixml STATIC ${LKP_WINDOWS_DEPS}/pugixml/src/pugixml.cpp)
target_include_directories(lkp_pugixml SYSTEM PUBLIC ${LKP_WINDOWS_DEPS}/pugixml/src)
add_library(pugixml::pugixml ALIAS lkp_pugixml)

add_library(lkp_cli11 INTERFACE)
target_include_directories(lkp_cli11 SYSTEM INTERFACE ${LKP_WINDOWS_DEPS}/cli11/usr/include)
add_library(CLI11::CLI11 ALIAS lkp_cli11)
set(CLI11_FOUND TRUE)
