# Runs CheckLayering.cmake over a small made-up source tree and expects it to
# name each wrong include, and only those.
#   cmake -DWORK_DIR=<scratch folder> -P CheckLayeringCatches.cmake
cmake_minimum_required(VERSION 3.22)

include("${CMAKE_CURRENT_LIST_DIR}/MadeUpTree.cmake")

source(ledger/ui/UpWindow.cpp "#include \"ledger/ui/UpWindow.h\"" "#include \"shell/ui/TForm_Main.h\"")
source(ledger/ui/UpWindow.h "#pragma once" "#include \"reminders/ui/TSys_WakenCheck_Form.h\"")
source(access/Rule.cpp "#include \"access/Rule.h\"" "#include \"documents/Catalog.h\"")
source(basicdata/Rule.cpp "#include \"basicdata/ui/Editor.h\"")
source(reports/Sheet.cpp "#include \"ui/Window.h\"")
source(extras/Thing.cpp "#include \"foundation/Database.h\"")
source(certificates/ui/Fine.cpp
    "#include \"certificates/Store.h\"" "#include \"ledger/ui/TForm_EquipmentCurtain.h\""
    "#include \"access/Session.h\"" "#include \"foundation/ui/CommandHost.h\"" "#include <QWidget>"
    "#include \"Local.h\"")
source(movements/ui/Peer.cpp "#include \"tools/ui/ToolWindow.h\"")
source(app/Fine.cpp "#include \"shell/ui/TForm_Main.h\"" "#include \"cli/Cli.h\"")
source(demo/Fine.cpp "#include \"bench/Timing.h\"" "#include \"ledger/LedgerStore.h\"")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${src} -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayering.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(output "${out}${err}")
message("${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with wrong includes")
endif()

set(expected
    "src/ledger/ui/UpWindow.cpp: includes \"shell/ui/TForm_Main.h\" from a higher layer (shell is above ledger)"
    "src/ledger/ui/UpWindow.h: includes \"reminders/ui/TSys_WakenCheck_Form.h\" from a higher layer"
    "src/access/Rule.cpp: includes \"documents/Catalog.h\" from a higher layer (documents is above access)"
    "src/basicdata/Rule.cpp: a core file includes the window header \"basicdata/ui/Editor.h\""
    "src/reports/Sheet.cpp: includes \"ui/Window.h\", which names no layer folder"
    "src/extras/Thing.cpp: folder 'extras' is not in the layer table"
    "layering: 6 include(s) run against the layers")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not report: ${line}")
    endif()
endforeach()
foreach(fine certificates/ui/Fine.cpp movements/ui/Peer.cpp app/Fine.cpp demo/Fine.cpp)
    string(FIND "${output}" "src/${fine}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the check reported an allowed include of src/${fine}")
    endif()
endforeach()
file(REMOVE_RECURSE "${src}")
