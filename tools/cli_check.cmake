# Runs the layoutkeep tool once and checks what it did; one CTest case each.
#   cmake -DTOOL=<exe> -DARGS=<a|b|c> -DSTATUS=<n>
#         [-DOUT_CONTAINS=<text@@text>] [-DERR_CONTAINS=<text@@text>] [-DERR_LINES=<n>]
#         [-DEMPTY_OUT=ON] [-DXML_FILES=<f@@f>] [-DXMLLINT=<exe>] [-DFRESH_DIR=<dir>]
#         -P cli_check.cmake
# Arguments are separated by "|", texts and files by "@@"; texts are plain
# substrings, not expressions. XML_FILES must be well-formed (xmllint --noout).
cmake_minimum_required(VERSION 3.25)

if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE "${FRESH_DIR}")
  file(MAKE_DIRECTORY "${FRESH_DIR}")
endif()

string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${TOOL}" ${args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

set(failures "")
if(NOT status STREQUAL "${STATUS}")
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()

function(check_contains stream text what)
  string(REPLACE "@@" ";" parts "${what}")
  foreach(part IN LISTS parts)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
      set(failures "${failures}${stream} lacks: ${part}\n" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

if(DEFINED OUT_CONTAINS)
  check_contains(stdout "${out}" "${OUT_CONTAINS}")
endif()
if(DEFINED ERR_CONTAINS)
  check_contains(stderr "${err}" "${ERR_CONTAINS}")
endif()
if(EMPTY_OUT AND NOT out STREQUAL "")
  string(APPEND failures "stdout should be empty\n")
endif()
if(DEFINED ERR_LINES)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT lines EQUAL ERR_LINES)
    string(APPEND failures "stderr has ${lines} lines, expected ${ERR_LINES}\n")
  endif()
endif()
if(DEFINED XML_FILES)
  string(REPLACE "@@" ";" files "${XML_FILES}")
  foreach(f IN LISTS files)
    if(NOT EXISTS "${f}")
      string(APPEND failures "missing file ${f}\n")
    elseif(XMLLINT)
      execute_process(COMMAND "${XMLLINT}" --noout "${f}" RESULT_VARIABLE lint ERROR_VARIABLE lintErr)
      if(NOT lint EQUAL 0)
        string(APPEND failures "not well-formed XML: ${f}: ${lintErr}\n")
      endif()
    endif()
  endforeach()
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "layoutkeep ${ARGS}\n${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
