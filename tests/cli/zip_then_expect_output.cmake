# Zips FILES (paths relative to the working folder) into ARCHIVE as an office
# suite stores a document, then runs expect_output.cmake, whose ARGUMENTS
# name the archive.
#   cmake -DFILES=<a|b> -DARCHIVE=<zip> -DPROGRAM=... -DARGUMENTS=... -DCODE=... -DEXPECTED=... -P zip_then_expect_output.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" files "${FILES}")
file(REMOVE "${ARCHIVE}")
file(ARCHIVE_CREATE OUTPUT "${ARCHIVE}" PATHS ${files} FORMAT zip)
include(${CMAKE_CURRENT_LIST_DIR}/expect_output.cmake)
