# Runs the program and passes when it ends with exit code CODE and writes on
# standard output exactly the bytes of the file EXPECTED.
#   cmake -DPROGRAM=<exe> [-DEMULATOR=<runner>] -DARGUMENTS=<a|b|c> -DCODE=<n> -DEXPECTED=<file> -P expect_output.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${arguments}
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT code STREQUAL "${CODE}")
    message(FATAL_ERROR "exit code ${code}, not ${CODE}; stderr: ${error}")
endif()
file(READ "${EXPECTED}" expected)
if(EMULATOR)
    # A Windows program's standard output is in text mode, which writes every
    # line feed as CR LF: the line ends alone are not compared there.
    string(REPLACE "\r" "" output "${output}")
    string(REPLACE "\r" "" expected "${expected}")
endif()
if(NOT output STREQUAL expected)
    message(FATAL_ERROR "standard output:\n${output}\nis not what ${EXPECTED} holds:\n${expected}")
endif()
