# Fails when a file includes one of a layer above its own, which the include
# path, the repository root for every target, would let through:
#   text <- geometry <- table <- cad (cad/builtin, cad/com) <- app
#   text <- geometry <- table <- closure <- memorial <- cli, with report (on text alone) under closure
#   text <- files (reading and saving files whole) <- cad, cli, app
# with the version reader of app/ built on text alone, as its target links.
# tests/, bench/ and fuzz/ may include anything.
#   cmake -DROOT=<repository root> -P include_direction.cmake
cmake_minimum_required(VERSION 3.25)

# A rule: the files under a path prefix (a file's rule is the one of the
# longest prefix it starts with), a colon, and the path prefixes they may
# include.
set(rules
    "text/: text/"
    "files/: text/ files/"
    "geometry/: text/ geometry/"
    "table/: text/ geometry/ table/"
    "report/: text/ report/"
    "closure/: text/ geometry/ table/ report/ closure/"
    "memorial/: text/ geometry/ table/ report/ closure/ memorial/"
    "cli/: text/ files/ geometry/ table/ report/ closure/ memorial/ cli/"
    "cad/: text/ files/ geometry/ table/ cad/"
    "app/: text/ files/ geometry/ table/ report/ closure/ memorial/ cad/ app/"
    "app/file_version.: text/ app/file_version.h app/version_record.h"
)
# Folders whose files may include anything.
set(unchecked_folders tests bench fuzz)

if(NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "ROOT (${ROOT}) is not a folder")
endif()

set(rule_prefixes "")
set(rule_allowances "")  # each one a space-separated list
set(checked_folders "")
foreach(rule IN LISTS rules)
    string(REGEX MATCH "^([^:]+): (.+)$" matched "${rule}")
    list(APPEND rule_prefixes "${CMAKE_MATCH_1}")
    list(APPEND rule_allowances "${CMAKE_MATCH_2}")
    string(REGEX MATCH "^[^/]+" folder "${CMAKE_MATCH_1}")
    list(APPEND checked_folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES checked_folders)
set(project_folders ${checked_folders} ${unchecked_folders})

function(starts_with text prefix out)
    string(FIND "${text}" "${prefix}" at)
    if(at EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The rule of `file`: its prefix and the prefixes the file may include.
function(rule_of file prefix_out allowed_out)
    set(best_length -1)
    list(LENGTH rule_prefixes count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        list(GET rule_prefixes ${i} prefix)
        string(LENGTH "${prefix}" length)
        starts_with("${file}" "${prefix}" fits)
        if(fits AND length GREATER best_length)
            set(best_length ${length})
            list(GET rule_allowances ${i} allowed)
            string(REPLACE " " ";" allowed "${allowed}")
            set(${prefix_out} "${prefix}" PARENT_SCOPE)
            set(${allowed_out} "${allowed}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

set(files "")
foreach(folder IN LISTS checked_folders)
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    list(APPEND files ${found})
endforeach()
list(SORT files)
if(NOT files)
    message(FATAL_ERROR "no sources under ${ROOT} (${checked_folders})")
endif()

set(faults 0)
foreach(file IN LISTS files)
    rule_of("${file}" prefix allowed)
    # The include lines alone: a whole file read as a CMake list would be cut
    # at its semicolons.
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(delimiter "${CMAKE_MATCH_1}")
        set(included "${CMAKE_MATCH_2}")
        string(REGEX MATCH "^[^/]+" first "${included}")
        list(FIND project_folders "${first}" known)
        if(known LESS 0 OR NOT included MATCHES "/")
            if(delimiter STREQUAL "\"")
                # A path from the file's own folder would pass any layer unseen.
                message("${file} includes \"${included}\": a project file is named from the repository root")
                math(EXPR faults "${faults} + 1")
            endif()
            continue()
        endif()
        set(ok FALSE)
        foreach(allowance IN LISTS allowed)
            starts_with("${included}" "${allowance}" fits)
            if(fits)
                set(ok TRUE)
            endif()
        endforeach()
        if(NOT ok)
            string(REPLACE ";" " " shown "${allowed}")
            message("${file} includes ${included}; ${prefix}* may include only ${shown}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "${faults} includes go against the layers")
endif()
list(LENGTH files count)
message("${count} files include only what their layers may")
