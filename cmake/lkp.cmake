# Build helpers shared by every folder.

set(LKP_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wcast-align -Wnull-dereference -Wformat=2 -Werror)

function(lkp_warnings target)
  target_compile_options(${target} PRIVATE ${LKP_WARNINGS})
endfunction()

# lkp_layer(<name> <folder> [DEPS public-deps...] [PRIVATE_DEPS private-deps...])
# One static library per folder, made of the folder's .cpp files; a folder with
# no sources yet is an interface library.
function(lkp_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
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
  gtest_discover_tests(${tgt} TEST_PREFIX "${layer}." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LKP_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
endfunction()
