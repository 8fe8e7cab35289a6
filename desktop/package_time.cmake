# Read by cpack before it packs: the package's times are the last commit's, as Debian's
# reproducible builds take them from SOURCE_DATE_EPOCH, unless the builder has set that
# already. Outside a git checkout (a source archive) the changelog's time serves.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_FUSEFIELD_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        file(TIMESTAMP "${CPACK_FUSEFIELD_SOURCE_DIR}/desktop/changelog" epoch "%s" UTC)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
