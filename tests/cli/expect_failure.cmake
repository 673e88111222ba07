# Runs the program and passes when it ends with exit code 2, prints nothing on
# standard output and its standard error matches ERROR.
#   cmake -DPROGRAM=<exe> [-DEMULATOR=<runner>] -DARGUMENTS=<a|b|c> -DERROR=<regex> -P expect_failure.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${arguments}
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT code STREQUAL "2")
    message(FATAL_ERROR "exit code ${code}, not 2; stderr: ${error}")
endif()
if(NOT output STREQUAL "")
    message(FATAL_ERROR "printed on standard output: ${output}")
endif()
if(NOT error MATCHES "${ERROR}")
    message(FATAL_ERROR "stderr '${error}' does not match '${ERROR}'")
endif()
