# Build helpers shared by every folder.

set(LKP_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wcast-align -Wnull-dereference -Wformat=2 -Werror)

function(lkp_warnings target)
  target_compile_options(${target} PRIVATE ${LKP_WARNINGS})
endfunction()

# lkp_backend_from(<file>): reads the backends (cmake/backends.txt: "<name>
# <system> <folder>..." a line) and sets the cache setting LKP_BACKEND, by
# default the first backend for CMAKE_SYSTEM_NAME; LKP_BACKEND_FOLDERS gets
# the folders it takes, LKP_BACKEND_WORDS every backend and folder name.
function(lkp_backend_from file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[ \t]*[^# \t]")
  set(names)
  set(words)
  set(default "")
  foreach(line ${lines})
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields name system)
    if(NOT fields)
      message(FATAL_ERROR "${file}: the backend ${name} takes no folder: ${line}")
    endif()
    list(APPEND names ${name})
    list(APPEND words ${name} ${fields})
    set(system_${name} ${system})
    set(folders_${name} ${fields})
    if(NOT default AND system STREQUAL CMAKE_SYSTEM_NAME)
      set(default ${name})
    endif()
  endforeach()
  set(LKP_BACKEND "${default}" CACHE STRING "The desktop backend: one of cmake/backends.txt")
  set_property(CACHE LKP_BACKEND PROPERTY STRINGS ${names})
  if(NOT LKP_BACKEND IN_LIST names)
    message(FATAL_ERROR "LKP_BACKEND is '${LKP_BACKEND}'; the backends are ${names} (${file})")
  endif()
  if(NOT system_${LKP_BACKEND} STREQUAL CMAKE_SYSTEM_NAME)
    message(FATAL_ERROR "the ${LKP_BACKEND} backend is made for ${system_${LKP_BACKEND}}, "
                        "the toolchain builds for ${CMAKE_SYSTEM_NAME} (${file})")
  endif()
  list(REMOVE_DUPLICATES words)
  set(LKP_BACKEND_FOLDERS ${folders_${LKP_BACKEND}} PARENT_SCOPE)
  set(LKP_BACKEND_WORDS ${words} PARENT_SCOPE)
  message(STATUS "Desktop backend: ${LKP_BACKEND} (folders ${folders_${LKP_BACKEND}})")
endfunction()

# lkp_backend_sources(<out-var> <folder>): the folder's .cpp files for the
# backend: those at its top and those of the sub-folders LKP_BACKEND takes.
function(lkp_backend_sources out dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(folder ${LKP_BACKEND_FOLDERS})
    file(GLOB more CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/${folder}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# lkp_on_backend(<out-var> <word>...): TRUE when the backend is named by one
# of the words: its own name, a folder it takes (cmake/backends.txt), or all.
function(lkp_on_backend out)
  set(runs FALSE)
  foreach(word ${ARGN})
    if(NOT word STREQUAL "all" AND NOT word IN_LIST LKP_BACKEND_WORDS)
      message(FATAL_ERROR "'${word}' is neither a backend nor a folder one takes (cmake/backends.txt)")
    endif()
    if(word STREQUAL "all" OR word STREQUAL LKP_BACKEND OR word IN_LIST LKP_BACKEND_FOLDERS)
      set(runs TRUE)
    endif()
  endforeach()
  set(${out} ${runs} PARENT_SCOPE)
endfunction()

# lkp_backend_tests(<sources-var> <cases-var> <folder>): of the test sources
# in <sources-var>, those that run on the backend, by <folder>/backends.txt.
# A line there is "<what> <word>...": <what> is a source of the folder, one
# case of it (Suite.Case), or * for every source not named; the words are
# those of lkp_on_backend. A source not named and not covered by * runs on
# every backend. <cases-var> gets the cases that do not run here.
function(lkp_backend_tests srcs_var cases_var dir)
  set(list_file ${dir}/backends.txt)
  set(srcs ${${srcs_var}})
  set(left_out)
  if(EXISTS ${list_file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(STRINGS ${list_file} lines REGEX "^[ \t]*[^# \t]")
    set(named)
    set(default_runs TRUE)
    set(kept)
    foreach(line ${lines})
      string(REGEX REPLACE "#.*$" "" line "${line}")
      string(STRIP "${line}" line)
      string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
      list(POP_FRONT fields what)
      if(NOT fields)
        message(FATAL_ERROR "${list_file}: no backend given for ${what}")
      endif()
      lkp_on_backend(runs ${fields})
      if(what STREQUAL "*")
        set(default_runs ${runs})
      elseif(what MATCHES "\\.cpp$")
        if(NOT EXISTS ${dir}/${what})
          message(FATAL_ERROR "${list_file}: ${what} is not a source of ${dir}")
        endif()
        list(APPEND named ${what})
        if(runs)
          list(APPEND kept ${dir}/${what})
        endif()
      elseif(NOT runs)
        list(APPEND left_out ${what})
      endif()
    endforeach()
    foreach(src ${srcs})
      get_filename_component(name ${src} NAME)
      if(NOT name IN_LIST named AND default_runs)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  set(${srcs_var} ${srcs} PARENT_SCOPE)
  set(${cases_var} ${left_out} PARENT_SCOPE)
endfunction()

# lkp_layer(<name> <folder> [DEPS public-deps...] [PRIVATE_DEPS private-deps...])
# One static library per folder, made of the folder's .cpp files for the
# backend (lkp_backend_sources); a folder with no sources yet is an
# interface library.
function(lkp_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  lkp_backend_sources(srcs ${dir})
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
# its arrows point to; <out-var> gets the lkp_<name> targets in file order,
# LKP_LAYER_FOLDERS their folders.
function(lkp_layers_from file out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[ \t]*[^# \t]")
  set(targets)
  set(folders)
  foreach(line ${lines})
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(POP_FRONT words name dir)
    list(APPEND folders ${dir})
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
  set(LKP_LAYER_FOLDERS ${folders} PARENT_SCOPE)
endfunction()

# lkp_test(<folder> [DEPS extra-libs...]): the tests of tests/<folder> that run
# on the backend (lkp_backend_tests) as one GoogleTest binary, linked to the
# layer of that name when there is one.
function(lkp_test layer)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${layer})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  lkp_backend_tests(srcs left_out ${dir})
  if(NOT srcs)
    return()
  endif()
  set(tgt test_${layer})
  add_executable(${tgt} ${srcs})
  if(TARGET lkp_${layer})
    target_link_libraries(${tgt} PRIVATE lkp_${layer})
  endif()
  target_link_libraries(${tgt} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${tgt} PRIVATE
    LKP_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    LKP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LKP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lkp_warnings(${tgt})
  set(discovery "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Listed when CTest runs them through the emulator (Wine), which is not
    # there while building.
    set(discovery DISCOVERY_MODE PRE_TEST)
  endif()
  if(left_out)
    list(JOIN left_out ":" excluded)
    list(APPEND discovery TEST_FILTER "-${excluded}")
  endif()
  gtest_discover_tests(${tgt} TEST_PREFIX "${layer}." DISCOVERY_TIMEOUT 60 ${discovery}
    PROPERTIES ENVIRONMENT "LKP_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
endfunction()
