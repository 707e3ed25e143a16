# Makes layoutkeep.lib, the import library of the C interface for programs
# built for the MSVC ABI, from the DLL's export list (the linker's
# --output-def): the C functions only, since the C++ exports are GCC-mangled
# names no other compiler can call.
#   cmake -DDEF=all.def -DC_DEF=c.def -DDLL=layoutkeep.dll -DLIB=layoutkeep.lib
#         -DDLLTOOL=llvm-dlltool -P import-lib.cmake
file(STRINGS ${DEF} lines)
set(exports "")
set(count 0)
foreach(line ${lines})
  if(line MATCHES "^[ \t]+(lkp_[A-Za-z0-9_]+)[ \t]*(@[0-9]+)?")
    string(APPEND exports "    ${CMAKE_MATCH_1}\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${DEF}: no lkp_ function among the DLL's exports")
endif()
file(WRITE ${C_DEF} "LIBRARY ${DLL}\nEXPORTS\n${exports}")
execute_process(COMMAND ${DLLTOOL} -m i386:x86-64 -d ${C_DEF} -D ${DLL} -l ${LIB}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "llvm-dlltool failed (${rc}): ${err}")
endif()
