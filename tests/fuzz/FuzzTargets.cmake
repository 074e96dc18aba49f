# tarvex_fuzz_targets(SOURCE_ROOT SHEETREADER): the libFuzzer targets over the
# workbook readers, compiled with clang's fuzzer and address sanitizer. Used by
# a clang build directly and, in a gcc build, by the project in standalone/.
set(TARVEX_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

function(tarvex_fuzz_targets root sheetreader)
    set(readers
        ${root}/src/foundation/base/AppPaths.cpp
        ${root}/src/foundation/base/FileUtils.cpp
        ${root}/src/foundation/base/Log.cpp
        ${root}/src/foundation/database/OpenDatabaseFiles.cpp
        ${root}/src/foundation/sheets/SheetColumnNames.cpp
        ${root}/src/foundation/sheets/SheetFrames.cpp
        ${root}/src/foundation/sheets/WorkbookRows.cpp
        ${root}/src/foundation/sheets/XlsReader.cpp
        ${root}/src/foundation/sheets/XlsxReader.cpp)
    set(flags -fsanitize=fuzzer,address -fno-omit-frame-pointer)
    add_executable(fuzz_workbook ${TARVEX_FUZZ_DIR}/fuzz_workbook.cpp ${readers})
    target_link_libraries(fuzz_workbook PRIVATE Qt6::Core PkgConfig::LIBZIP)
    target_compile_definitions(fuzz_workbook PRIVATE TARVEX_SHEETREADER_PATH="${sheetreader}")
    add_executable(fuzz_sheetframes ${TARVEX_FUZZ_DIR}/fuzz_sheetframes.cpp
                                    ${root}/src/foundation/sheets/SheetFrames.cpp)
    target_link_libraries(fuzz_sheetframes PRIVATE Qt6::Core)
    foreach(t fuzz_workbook fuzz_sheetframes)
        target_include_directories(${t} PRIVATE ${root}/src ${TARVEX_FUZZ_DIR})
        target_compile_options(${t} PRIVATE ${flags})
        target_link_options(${t} PRIVATE ${flags})
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endforeach()
endfunction()
