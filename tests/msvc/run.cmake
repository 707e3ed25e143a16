# Builds tests/msvc/msvc_client.c for the MSVC ABI with clang-cl against an
# include folder and an MSVC import library (layoutkeep.lib), with no C
# runtime (lld-link /nodefaultlib and mingw-w64's kernel32 and user32 import
# libraries), and runs it twice under Wine beside layoutkeep.dll: run 1 saves,
# run 2, a second process, finds everything again.
#   cmake -DCLANG_CL=clang-cl-14 -DLLD_LINK=lld-link-14 -DMINGW=/usr/x86_64-w64-mingw32
#         -DINCLUDE_DIR=<dir with layoutkeep/layoutkeep.h> -DIMPORT_LIB=layoutkeep.lib
#         -DDLL=layoutkeep.dll -DSOURCE=msvc_client.c -DWORK_DIR=dir -DEMULATOR=wine64
#         -P run.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()
# clang-cl takes an argument that starts with / for an option: the source
# comes after --.
run(${CLANG_CL} --target=x86_64-pc-windows-msvc /clang:-fgnuc-version=4.2.1 /GS- /Od /W4 /WX
    -imsvc ${MINGW}/include /I${INCLUDE_DIR} /c /Fomsvc_client.obj -- ${SOURCE})
run(${LLD_LINK} /nodefaultlib /entry:mainCRTStartup /subsystem:console msvc_client.obj
    ${IMPORT_LIB} ${MINGW}/lib/libkernel32.a ${MINGW}/lib/libuser32.a /out:msvc_client.exe)
file(COPY ${DLL} DESTINATION ${WORK_DIR})
run(${EMULATOR} ${WORK_DIR}/msvc_client.exe run1 ${WORK_DIR}/settings.xml)
run(${EMULATOR} ${WORK_DIR}/msvc_client.exe run2 ${WORK_DIR}/settings.xml)
