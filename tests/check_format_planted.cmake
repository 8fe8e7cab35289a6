# Proves the format check with whichever clang-format is installed: a small tree in the
# project's style passes it, and the same tree with one plainly misformatted file fails it,
# naming that file.
cmake_minimum_required(VERSION 3.25)

set(tree ${WORK_DIR}/planted_format)
file(REMOVE_RECURSE ${tree})
file(COPY ${STYLE} DESTINATION ${tree})
file(WRITE ${tree}/puzzle/tidy.cpp "int tidy(int value) {\n    return value + 1;\n}\n")

function(run_check expect_failure)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DCLANG_FORMAT=${CLANG_FORMAT}
                            -P ${CHECK}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expect_failure AND result EQUAL 0)
        message(FATAL_ERROR "The format check passed a misformatted file:\n${output}")
    endif()
    if(NOT expect_failure AND NOT result EQUAL 0)
        message(FATAL_ERROR "The format check failed a tidy tree:\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

run_check(FALSE)

file(WRITE ${tree}/board_window/messy.cpp "int  messy( int value ){return value+1;}\n")
run_check(TRUE)
if(NOT output MATCHES "board_window/messy.cpp")
    message(FATAL_ERROR "The format check failed without naming the misformatted file:\n${output}")
endif()
