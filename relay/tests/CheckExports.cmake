# Fails unless the dynamic symbols that LIBRARY defines are exactly the exports named in the
# global block of EXPORTS_MAP. Run by CTest: cmake -DLIBRARY=... -DEXPORTS_MAP=... -P this file.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(defined "")
foreach(line ${lines})
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    string(REGEX REPLACE "@.*" "" name "${name}")
    list(APPEND defined ${name})
endforeach()
list(SORT defined)

file(READ ${EXPORTS_MAP} map)
string(REGEX MATCH "global:([^}]*)local:" block "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")
list(SORT expected)

if(NOT defined STREQUAL expected)
    message(FATAL_ERROR "Defined dynamic symbols: ${defined}\nExpected exactly: ${expected}")
endif()
message(STATUS "Visible: ${defined}")
