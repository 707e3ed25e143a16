# Runs the layoutkeep tool once and checks what it did; one CTest case each.
#   cmake -DTOOL=<exe> -DARGS=<a|b|c> -DSTATUS=<n>
#         [-DOUT_CONTAINS=<text@@text>] [-DERR_CONTAINS=<text@@text>] [-DERR_LINES=<n>]
#         [-DEMPTY_OUT=ON] [-DXML_FILES=<f@@f>] [-DXMLLINT=<exe>] [-DFRESH_DIR=<dir>]
#         [-DCOPY=<from@@to>] [-DSAME_FILES=<a@@b>] [-DOUT_FILE=<file>]
#         [-DCOLUMNS=<n>] [-DMAX_WIDTH=<n>] [-DOUT_LACKS=<text@@text>]
#         -P cli_check.cmake
# COPY puts a fixture in place first (after FRESH_DIR); SAME_FILES checks that
# two files hold the same bytes afterwards; OUT_FILE sends standard output to
# a file (such as /dev/full) instead of keeping it. The tool runs with COLUMNS
# set to COLUMNS, or unset (so that its tables fit 80 columns, as for any
# output that is no terminal); MAX_WIDTH checks that no line of standard
# output is longer, but for a line that is one word (a long path cannot be
# broken), alone or before a command's continuation backslash.
# Arguments are separated by "|", texts and files by "@@"; texts are plain
# substrings, not expressions; runs of blanks and line breaks count as one
# blank, so that a table's row matches whatever its columns' widths and a
# sentence whatever the length of the paths in it. XML_FILES must be well-formed
# (xmllint --noout).
cmake_minimum_required(VERSION 3.25)

if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE "${FRESH_DIR}")
  file(MAKE_DIRECTORY "${FRESH_DIR}")
endif()

if(DEFINED COPY)
  string(REPLACE "@@" ";" copy "${COPY}")
  list(GET copy 0 copyFrom)
  list(GET copy 1 copyTo)
  file(COPY_FILE "${copyFrom}" "${copyTo}")
endif()

string(REPLACE "|" ";" args "${ARGS}")
if(DEFINED COLUMNS)
  set(env "COLUMNS=${COLUMNS}")
else()
  set(env "--unset=COLUMNS")
endif()
if(DEFINED OUT_FILE)
  set(out "")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${TOOL}" ${args}
    RESULT_VARIABLE status OUTPUT_FILE "${OUT_FILE}" ERROR_VARIABLE err)
else()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${env} "${TOOL}" ${args}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()

set(failures "")
if(NOT status STREQUAL "${STATUS}")
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()

function(check_contains stream text what)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(REPLACE "@@" ";" parts "${what}")
  foreach(part IN LISTS parts)
    string(REGEX REPLACE "[ \t\r\n]+" " " part "${part}")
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
if(DEFINED OUT_LACKS)
  string(REPLACE "@@" ";" parts "${OUT_LACKS}")
  foreach(part IN LISTS parts)
    string(FIND "${out}" "${part}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "stdout holds: ${part}\n")
    endif()
  endforeach()
endif()
if(DEFINED MAX_WIDTH)
  # Backslashes and semicolons would join or split list items.
  string(REPLACE "\\" "/" flat "${out}")
  string(REPLACE ";" "," flat "${flat}")
  string(REPLACE "\n" ";" lines "${flat}")
  foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    string(STRIP "${line}" word)
    string(REGEX REPLACE " /$" "" word "${word}")
    string(FIND "${word}" " " blank)
    if(length GREATER MAX_WIDTH AND NOT blank EQUAL -1)
      string(APPEND failures "a line of ${length} characters, more than ${MAX_WIDTH}: ${line}\n")
    endif()
  endforeach()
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

if(DEFINED SAME_FILES)
  string(REPLACE "@@" ";" same "${SAME_FILES}")
  list(GET same 0 sameA)
  list(GET same 1 sameB)
  file(SHA256 "${sameA}" hashA)
  file(SHA256 "${sameB}" hashB)
  if(NOT hashA STREQUAL hashB)
    string(APPEND failures "${sameA} and ${sameB} differ\n")
  endif()
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "layoutkeep ${ARGS}\n${failures}--- stdout:\n${out}--- stderr:\n${err}")
endif()
