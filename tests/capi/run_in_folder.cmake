# Runs a program with a fresh, empty folder as its last argument and fails
# when it exits with anything but 0:
#   cmake -DFOLDER=dir [-DEMULATOR=wine64] -DPROGRAM=prog [-DARGS=a;b] -P run_in_folder.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS} ${FOLDER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc})")
endif()
