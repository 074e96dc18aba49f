# Fails when an #include "folder/..." in SOURCE_DIR runs back up a layer.
#   cmake -DSOURCE_DIR=<repository>/src -P CheckLayering.cmake
#
# The layers, low to high; folders separated by commas share a layer. A file
# may include its own layer and lower ones. Within a folder, the plain files
# (the core library) never include a window header (a folder's ui/); ui/ may
# include the core and ui/ of its own and lower layers. The top folders that
# put the program together (COMPOSITION_FOLDERS) may include any window.
cmake_minimum_required(VERSION 3.22)

set(TARVEX_LAYERS
    "foundation"
    "access"
    "documents,reports"
    "basicdata"
    "ledger"
    "reminders,movements,certificates,tools"
    "shell"
    "demo,bench,cli,app")
set(COMPOSITION_FOLDERS app)

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "layering: SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

set(rank 0)
set(known_folders)
foreach(layer IN LISTS TARVEX_LAYERS)
    string(REPLACE "," ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_${folder} ${rank})
        list(APPEND known_folders ${folder})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(problems)
set(checked 0)
foreach(file IN LISTS files)
    string(REPLACE "/" ";" parts "${file}")
    list(LENGTH parts depth)
    if(depth LESS 2)
        list(APPEND problems "src/${file}: lies outside every layer folder")
        continue()
    endif()
    list(GET parts 0 from)
    if(NOT from IN_LIST known_folders)
        list(APPEND problems "src/${file}: folder '${from}' is not in the layer table (tests/layering/CheckLayering.cmake)")
        continue()
    endif()
    set(from_ui FALSE)
    if(depth GREATER 2)
        list(GET parts 1 second)
        if(second STREQUAL "ui")
            set(from_ui TRUE)
        endif()
    endif()

    # Qt's file dialog only through foundation/ui/dialogs/FileDialogs: left to itself it reads
    # every file it lists, the open database's too, and so drops the engine's locks.
    if(NOT file MATCHES "^foundation/ui/dialogs/FileDialogs\\.")
        file(STRINGS "${SOURCE_DIR}/${file}" dialog_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<QFileDialog>")
        if(dialog_includes)
            list(APPEND problems "src/${file}: includes <QFileDialog>, but file dialogs go through foundation/ui/dialogs/FileDialogs.h")
        endif()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
        math(EXPR checked "${checked} + 1")
        string(REPLACE "/" ";" target_parts "${target}")
        list(GET target_parts 0 to)
        if(NOT to IN_LIST known_folders)
            list(APPEND problems "src/${file}: includes \"${target}\", which names no layer folder")
            continue()
        endif()
        if(rank_${to} GREATER rank_${from})
            list(APPEND problems "src/${file}: includes \"${target}\" from a higher layer (${to} is above ${from})")
            continue()
        endif()
        list(LENGTH target_parts target_depth)
        set(to_ui FALSE)
        if(target_depth GREATER 2)
            list(GET target_parts 1 second)
            if(second STREQUAL "ui")
                set(to_ui TRUE)
            endif()
        endif()
        if(to_ui AND NOT from_ui AND NOT from IN_LIST COMPOSITION_FOLDERS)
            list(APPEND problems "src/${file}: a core file includes the window header \"${target}\"")
        endif()
    endforeach()
endforeach()

list(LENGTH files file_count)
if(problems)
    list(LENGTH problems problem_count)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "layering: ${problem_count} include(s) run against the layers:\n  ${text}\n")
endif()
message(STATUS "layering: ${file_count} files, ${checked} includes, every one within its layer")
