# Installs the Windows build into a scratch prefix, cross-compiles the consumer
# against it with the same toolchain file and runs it under Wine beside the DLL.
file(REMOVE_RECURSE ${WORK_DIR})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  message("${out}")
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -Dlayoutkeep_DIR=${WORK_DIR}/prefix/lib/cmake/layoutkeep
    -DBoost_INCLUDE_DIR=${BOOST_INCLUDE_DIR} -DBoost_NO_SYSTEM_PATHS=ON)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(COPY ${WORK_DIR}/prefix/bin/layoutkeep.dll DESTINATION ${WORK_DIR}/build)
run(${EMULATOR} ${WORK_DIR}/build/consumer.exe ${WORK_DIR}/settings.xml)
