# Fails on any include that breaks the arrows between the folders. A source may include its own
# folder and the folders (or single headers) its folder's targets link; nothing else of the
# project's. Those arrows are read from ARROWS, which the build writes from the targets' links
# (fusefield_write_arrows), so that each is written once, where the folder links it; and they
# must run one way, with no folder reaching itself through them. Today they are:
#   app -> everything; accessibility -> play_controls, board_window, images, puzzle;
#   play_controls -> board_window, custom_field, puzzle;
#   board_window -> images, puzzle, window_system; custom_field -> puzzle;
#   images -> the picture IDs of puzzle; puzzle and window_system -> nothing.
# A folder's tests may include that folder and what it may include; tests that drive the whole
# program through Program may include app. Only tests include tests/.
# The X server's own headers (xcb, Xlib) are included only by the window system's room, by the
# tests' X session in tests/support, and by the benchmark's own X client that waits for the
# server and plays input; every other source reaches the X server through one of those.

cmake_minimum_required(VERSION 3.25)

include(${ARROWS})

# No arrow runs back: a walk along the arrows from a folder never comes back to it.
set(broken "")
foreach(start IN LISTS fusefield_folders)
    set(seen "")
    set(todo ${uses_${start}})
    while(todo)
        list(POP_FRONT todo next)
        string(REGEX REPLACE "/.*" "" next ${next}) # a single header counts as its folder
        if(next STREQUAL start)
            string(APPEND broken "  ${start}/ reaches itself along the arrows: one runs back\n")
            break()
        endif()
        if(NOT next IN_LIST seen)
            list(APPEND seen ${next})
            list(APPEND todo ${uses_${next}})
        endif()
    endwhile()
endforeach()

# Everything the program is made of, for the tests that drive it whole.
set(everything ${fusefield_folders})
list(REMOVE_ITEM everything bench desktop)

set(uses_tests/puzzle puzzle)
# The contact sheet lays out a window from the pictures alone.
set(uses_tests/images images board_window/layout.h)
set(uses_tests/custom_field custom_field ${uses_custom_field})
# These drive the whole program, through Program.
set(uses_tests/board_window ${everything})
set(uses_tests/play_controls ${everything})
set(uses_tests/accessibility ${everything})
set(uses_tests/support ${everything})
set(uses_tests/soak ${everything})
set(uses_tests/e2e ${everything})
set(uses_tests/a11y ${everything})
# The room on its own, and the game reached as a process: where to look comes from the layout
# and the level table.
set(uses_tests/window_system board_window/layout.h puzzle)
# The installed icons are compared with the built-in ones.
set(uses_tests/install images)
set(uses_tests/fuzz puzzle)

set(project_folders ${fusefield_folders} tests tools)
set(speaks_x11 window_system tests/support bench)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "^(build|out)/")
foreach(source IN LISTS sources)
    # The layer of a source: its top folder, or tests/ and the folder below it.
    if(source MATCHES "^tests/([^/]+)/")
        set(layer tests/${CMAKE_MATCH_1})
    elseif(source MATCHES "^([^/]+)/")
        set(layer ${CMAKE_MATCH_1})
    else()
        string(APPEND broken "  ${source}: a source outside every folder\n")
        continue()
    endif()
    if(NOT DEFINED uses_${layer})
        string(APPEND broken "  ${source}: no arrows are written for ${layer}/\n")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        if(NOT line MATCHES "include[ \t]*[\"<]([^/\">]+)/([^\">]*)")
            continue() # a header beside the source, or a system header without a folder
        endif()
        set(folder ${CMAKE_MATCH_1})
        set(header ${CMAKE_MATCH_1}/${CMAKE_MATCH_2})
        if(folder MATCHES "^(xcb|X11)$" AND NOT layer IN_LIST speaks_x11)
            string(REPLACE ";" ", " rooms "${speaks_x11}")
            string(APPEND broken "  ${source}: includes ${header}; only ${rooms} speak X11\n")
            continue()
        endif()
        if(NOT folder IN_LIST project_folders)
            continue() # a library's header, such as <QtWidgets/QWidget>
        endif()
        if(folder STREQUAL "tests")
            if(NOT layer MATCHES "^tests/")
                string(APPEND broken "  ${source}: includes ${header}; only tests include tests/\n")
            endif()
            continue()
        endif()
        if(layer STREQUAL folder OR layer STREQUAL "tests/${folder}")
            continue()
        endif()
        if(NOT folder IN_LIST uses_${layer} AND NOT header IN_LIST uses_${layer})
            set(allowed "${uses_${layer}}")
            if(allowed STREQUAL "")
                set(allowed "no other folder")
            endif()
            string(REPLACE ";" ", " allowed "${allowed}")
            string(APPEND broken
                   "  ${source}: includes ${header}; ${layer}/ may include ${allowed}\n")
        endif()
    endforeach()
endforeach()

if(NOT broken STREQUAL "")
    message(FATAL_ERROR "Includes that break the layers:\n${broken}")
endif()
