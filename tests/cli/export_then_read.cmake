# Runs the program, which must write a report file and print nothing, then a
# reader of that file, whose standard output must match TEXT.
#   cmake -DPROGRAM=<exe> [-DEMULATOR=<runner>] -DARGUMENTS=<a|b|c> -DFILE=<the file written>
#         -DREADER=<command|arguments> [-DREADER_TAIL=<arguments after the file>] -DTEXT=<regex>
#         -P export_then_read.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
string(REPLACE "|" ";" reader "${READER}")
string(REPLACE "|" ";" tail "${READER_TAIL}")
file(REMOVE "${FILE}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${arguments}
                RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "exit code ${code}, not 0; stderr: ${error}")
endif()
if(NOT output STREQUAL "")
    message(FATAL_ERROR "printed on standard output: ${output}")
endif()
execute_process(COMMAND ${reader} "${FILE}" ${tail} RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE error)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${READER} ${FILE} failed (${code}): ${error}")
endif()
if(NOT text MATCHES "${TEXT}")
    message(FATAL_ERROR "what ${READER} read:\n${text}\ndoes not match '${TEXT}'")
endif()
