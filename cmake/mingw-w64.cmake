# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads
# flavour, GCC 12). Programs built here run under Wine: CTest and GoogleTest's
# test discovery start them through CMAKE_CROSSCOMPILING_EMULATOR.
#
#   cmake --preset windows      # uses this file; scripts/windows-deps fetches the libraries
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LKP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LKP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LKP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LKP_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LKP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs and the DLL carry the C++ runtime inside (-static), so nothing from
# mingw has to be copied beside them to run under Wine or on Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Debian's wine64 keeps its loader in the package's library folder, not on PATH.
find_program(LKP_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT LKP_WINE64)
  find_program(LKP_WINE64 NAMES wine64 wine)
endif()
if(LKP_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LKP_WINE64})
endif()
