# Runs CheckRecordWrites.cmake over a small made-up source tree and expects it
# to name each hand-built write outside the core, and each stale remainder entry.
#   cmake -DWORK_DIR=<scratch folder> -P CheckRecordWritesCatches.cmake
cmake_minimum_required(VERSION 3.22)

include("${CMAKE_CURRENT_LIST_DIR}/MadeUpTree.cmake")

source(shell/Store.cpp "Exec(db, QStringLiteral(\"INSERT INTO Sys_Users (UserID) VALUES (:k)\"));")
source(movements/Lines.cpp "QStringLiteral(\"UPDATE %1 SET GuiHuanRiQi = :d WHERE ID = :id\").arg(table);")
source(documents/Files.cpp "QStringLiteral(\"DELETE \"" "               \"FROM Files WHERE FileID = :f\");")
source(foundation/RecordWriter.cpp "QStringLiteral(\"INSERT INTO %1 (%2) VALUES (%3)\");")
source(ledger/Reads.cpp "// rows deleted from the list or updated" "QStringLiteral(\"SELECT UPDATED FROM D_YiQiSheBei\");"
       "QStringLiteral(\"SELECT 1 FROM INSERTS\");")
source(demo/Moved.cpp "RecordWriter(db, table).insert(values);")
source(demo/Still.cpp "QStringLiteral(\"INSERT INTO D_YiQiSheBei (BianHao) VALUES (:b)\");")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${src} "-DREMAINDER_OVERRIDE=demo/Moved.cpp,demo/Still.cpp,demo/Gone.cpp"
                        -P "${CMAKE_CURRENT_LIST_DIR}/CheckRecordWrites.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
message("${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with hand-built writes")
endif()

set(expected
    "src/shell/Store.cpp: builds its own 'INSERT INTO"
    "src/movements/Lines.cpp: builds its own 'UPDATE %1 SET"
    "src/documents/Files.cpp: builds its own 'DELETE"
    "src/demo/Moved.cpp: writes no record any more"
    "src/demo/Gone.cpp: listed in RECORD_WRITE_REMAINDER but missing")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not report: ${line}")
    endif()
endforeach()
foreach(fine foundation/RecordWriter.cpp ledger/Reads.cpp demo/Still.cpp)
    string(FIND "${output}" "src/${fine}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the check reported src/${fine}, which it should pass")
    endif()
endforeach()
file(REMOVE_RECURSE "${src}")
