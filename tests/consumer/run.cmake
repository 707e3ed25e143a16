# Installs the build into a scratch prefix, builds the consumer against it and runs it.
file(REMOVE_RECURSE ${WORK_DIR})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  message("${out}")
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    -DLKP_README=${README} -DLKP_C_CLIENT=${C_CLIENT})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer ${WORK_DIR}/settings.xml)
file(MAKE_DIRECTORY ${WORK_DIR}/c_client)
run(${WORK_DIR}/build/c_client ${WORK_DIR}/c_client)
# The README's sample runs twice in a folder of its own: a fresh start, then a
# start from the file the first run wrote.
file(MAKE_DIRECTORY ${WORK_DIR}/readme)
foreach(pass 1 2)
  execute_process(COMMAND ${WORK_DIR}/build/readme_sample WORKING_DIRECTORY ${WORK_DIR}/readme
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the README's sample failed (${rc}) in run ${pass}:\n${out}\n${err}")
  endif()
endforeach()
if(NOT EXISTS ${WORK_DIR}/readme/settings.xml)
  message(FATAL_ERROR "the README's sample wrote no settings.xml")
endif()
