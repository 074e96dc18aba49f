# A scratch source tree for the checks' own tests: ${WORK_DIR}/src, emptied,
# and source(path lines...) writes one file of it.
set(src "${WORK_DIR}/src")
file(REMOVE_RECURSE "${src}")

function(source path)
    list(JOIN ARGN "\n" text)
    file(WRITE "${src}/${path}" "${text}\n")
endfunction()
