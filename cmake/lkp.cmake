# Build helpers shared by every folder.

set(LKP_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wcast-align -Wnull-dereference -Wformat=2 -Werror)

function(lkp_warnings target)
  target_compile_options(${target} PRIVATE ${LKP_WARNINGS})
endfunction()

# lkp_platform_sources(<out-var> <folder>): the folder's .cpp files for the
# platform being built. Two backends sit side by side under platform/:
# - a <folder>/native/ folder holds the Windows backend of a folder whose
#   other sources are the Linux one (the simulated desktop): on Windows its
#   .cpp files (none: the platform's own libraries serve) replace them all,
#   on Linux it is left out;
# - <name>_win.cpp replaces <name>.cpp on Windows and is left out elsewhere.
function(lkp_platform_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB native CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/native/*.cpp)
  set(has_native FALSE)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/native)
    set(has_native TRUE)
  endif()
  set(win_srcs ${srcs})
  list(FILTER win_srcs INCLUDE REGEX "_win\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_win\\.cpp$")
  if(WIN32)
    if(has_native)
      set(srcs ${native})
    endif()
    foreach(win ${win_srcs})
      string(REGEX REPLACE "_win\\.cpp$" ".cpp" posix ${win})
      list(REMOVE_ITEM srcs ${posix})
      list(APPEND srcs ${win})
    endforeach()
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# lkp_layer(<name> <folder> [DEPS public-deps...] [PRIVATE_DEPS private-deps...])
# One static library per folder, made of the folder's .cpp files for the
# platform (lkp_platform_sources); a folder with no sources yet is an
# interface library.
function(lkp_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  lkp_platform_sources(srcs ${dir})
  set(tgt lkp_${name})
  if(srcs)
    add_library(${tgt} STATIC ${srcs})
    target_link_libraries(${tgt} PUBLIC lkp_base ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    lkp_warnings(${tgt})
  else()
    add_library(${tgt} INTERFACE)
    target_link_libraries(${tgt} INTERFACE lkp_base ${L_DEPS} ${L_PRIVATE_DEPS})
  endif()
endfunction()

# lkp_windows_test_sources(<out-var> <sources...>): the test sources that run
# on the Windows backend. Left out are those that drive the simulated desktop
# or empty the stand-in registry (the Linux backend; tests/native covers the
# real ones) and those that need POSIX-only calls (fork, FIFOs, symbolic
# links).
function(lkp_windows_test_sources out)
  set(kept)
  foreach(src ${ARGN})
    file(READ ${src} text)
    if(NOT text MATCHES "platform/win32/desktop\\.h|desk_fixture\\.h|Registry::Reset|<sys/wait\\.h>|writer_race\\.h|mkfifo|symlink")
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# lkp_layers_from(<file> <out-var>): one lkp_layer per line of <file>
# ("<name> <folder> [-> <name>...]", # starts a comment), linked to the layers
# its arrows point to; <out-var> gets the lkp_<name> targets in file order.
function(lkp_layers_from file out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[ \t]*[^# \t]")
  set(targets)
  foreach(line ${lines})
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(POP_FRONT words name dir)
    set(deps)
    if(words)
      list(POP_FRONT words arrow)
      if(NOT arrow STREQUAL "->")
        message(FATAL_ERROR "${file}: expected -> after ${name} ${dir}: ${line}")
      endif()
      foreach(dep ${words})
        list(APPEND deps lkp_${dep})
      endforeach()
    endif()
    lkp_layer(${name} ${dir} DEPS ${deps})
    list(APPEND targets lkp_${name})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# lkp_test(<layer> [DEPS extra-libs...]): tests/<layer>/*_test.cpp as one GoogleTest binary.
function(lkp_test layer)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(WIN32)
    lkp_windows_test_sources(srcs ${srcs})
  endif()
  if(NOT srcs)
    return()
  endif()
  set(tgt test_${layer})
  add_executable(${tgt} ${srcs})
  target_link_libraries(${tgt} PRIVATE lkp_${layer} ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${tgt} PRIVATE
    LKP_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    LKP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LKP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lkp_warnings(${tgt})
  set(discovery "")
  if(WIN32)
    # Listed when CTest runs under Wine (Wine is not there while building);
    # LKP_WINDOWS_EXCLUDED_TESTS (tests/CMakeLists.txt) are left out.
    set(discovery DISCOVERY_MODE PRE_TEST)
    if(LKP_WINDOWS_EXCLUDED_TESTS)
      list(JOIN LKP_WINDOWS_EXCLUDED_TESTS ":" excluded)
      list(APPEND discovery TEST_FILTER "-${excluded}")
    endif()
  endif()
  gtest_discover_tests(${tgt} TEST_PREFIX "${layer}." DISCOVERY_TIMEOUT 60 ${discovery}
    PROPERTIES ENVIRONMENT "LKP_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
endfunction()
