# Proves the layer check: a small tree that keeps the arrows passes it, and the same tree with
# one backward include (the window reaching into the controls above it), or with an X11 header
# outside the window system's room, fails it, naming that include; so do the build's arrows with
# one link added that runs back (the model linking the window).
cmake_minimum_required(VERSION 3.25)

set(tree ${WORK_DIR}/planted)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/puzzle/puzzle.h "#pragma once\n")
file(WRITE ${tree}/window_system/window_frame.cpp "#include <xcb/xcb.h>\n")
file(WRITE ${tree}/window_system/window_frame.h "#pragma once\n")
file(WRITE ${tree}/board_window/form1.h
     "#pragma once\n#include \"puzzle/puzzle.h\"\n#include \"window_system/window_frame.h\"\n")
file(WRITE ${tree}/play_controls/play_controls.h "#pragma once\n#include \"board_window/form1.h\"\n")
file(WRITE ${tree}/tests/board_window/test.cpp "#include \"app/program.h\"\n")

set(arrows ${ARROWS})
function(run_check expect_failure)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DARROWS=${arrows} -P ${CHECK}
                    RESULT_VARIABLE result ERROR_VARIABLE output)
    if(expect_failure AND result EQUAL 0)
        message(FATAL_ERROR "The layer check passed a backward include:\n${output}")
    endif()
    if(NOT expect_failure AND NOT result EQUAL 0)
        message(FATAL_ERROR "The layer check failed a tree that keeps the arrows:\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

run_check(FALSE)

file(WRITE ${tree}/board_window/form1.cpp
     "#include \"board_window/form1.h\"\n#include \"play_controls/play_controls.h\"\n")
run_check(TRUE)
if(NOT output MATCHES "board_window/form1.cpp: includes play_controls/play_controls.h")
    message(FATAL_ERROR "The layer check failed without naming the backward include:\n${output}")
endif()

file(WRITE ${tree}/board_window/form1.cpp "#include \"board_window/form1.h\"\n#include <X11/Xlib.h>\n")
run_check(TRUE)
if(NOT output MATCHES "board_window/form1.cpp: includes X11/Xlib.h; only window_system")
    message(FATAL_ERROR "The layer check failed without naming the X11 header:\n${output}")
endif()

file(WRITE ${tree}/board_window/form1.cpp "#include \"board_window/form1.h\"\n")
file(READ ${ARROWS} written)
set(arrows ${WORK_DIR}/planted_arrows.cmake)
file(WRITE ${arrows} "${written}list(APPEND uses_puzzle board_window)\n")
run_check(TRUE)
if(NOT output MATCHES "puzzle/ reaches itself along the arrows")
    message(FATAL_ERROR "The layer check failed without naming the arrow that runs back:\n${output}")
endif()
