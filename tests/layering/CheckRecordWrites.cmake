# Fails when a file outside src/foundation/ holds the text of a write of a
# record table (an INSERT INTO, an UPDATE ... SET, a DELETE FROM): rows are
# written through the core's RecordSet or RecordWriter, so that the input rules
# and the engine's refusals reach every save.
#   cmake -DSOURCE_DIR=<repository>/src -P CheckRecordWrites.cmake
#
# RECORD_WRITE_REMAINDER lists the files not moved yet. The list only shrinks:
# a listed file that no longer writes fails the check until it leaves the list.
cmake_minimum_required(VERSION 3.22)

set(RECORD_WRITE_REMAINDER
    ledger/ui/RegisterScreens.cpp)

# The catches test passes a remainder of its own (comma-separated).
if(DEFINED REMAINDER_OVERRIDE)
    string(REPLACE "," ";" RECORD_WRITE_REMAINDER "${REMAINDER_OVERRIDE}")
endif()

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "record writes: SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

# Case as the code writes SQL; the table may be a %1 filled in from a descriptor.
set(write_pattern "(INSERT[ \t\r\n\"]+INTO[ \t\r\n\"]|UPDATE[ \t\r\n\"]+[A-Za-z_%0-9]+[ \t\r\n\"]+SET[ \t\r\n\"]|DELETE[ \t\r\n\"]+FROM[ \t\r\n\"])")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(problems)
set(checked 0)
foreach(file IN LISTS files)
    if(file MATCHES "^foundation/")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(READ "${SOURCE_DIR}/${file}" text)
    string(REGEX MATCH "${write_pattern}" found "${text}")
    if(file IN_LIST RECORD_WRITE_REMAINDER)
        if(NOT found)
            list(APPEND problems "src/${file}: writes no record any more, take it off RECORD_WRITE_REMAINDER (tests/layering/CheckRecordWrites.cmake)")
        endif()
    elseif(found)
        string(STRIP "${found}" found)
        list(APPEND problems "src/${file}: builds its own '${found}...', write rows through RecordSet, RecordWriter or RowsInsert (foundation/)")
    endif()
endforeach()
foreach(listed IN LISTS RECORD_WRITE_REMAINDER)
    if(NOT EXISTS "${SOURCE_DIR}/${listed}")
        list(APPEND problems "src/${listed}: listed in RECORD_WRITE_REMAINDER but missing")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "record writes outside the core:\n  ${text}")
endif()
message(STATUS "record writes: ${checked} files outside foundation/ checked")
