# Starts the game where it can open no display, with the X platform forced, and expects one line
# that says so, naming the display tried, and exit status 1: no abort, no toolkit hint.
# The run gets a UTF-8 locale whatever the caller's shell has: without one (a login shell with
# no LANG) the toolkit first says that it switched to C.UTF-8, which is not the program's to say.
function(expect_no_display row expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                --unset=XDG_SESSION_TYPE --unset=LANG --unset=LANGUAGE LC_ALL=C.UTF-8
                QT_QPA_PLATFORM=xcb ${ARGN} ${PROGRAM}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 30)
    if(NOT status STREQUAL "1" OR NOT out STREQUAL "" OR NOT err STREQUAL "${expected}\n")
        message(SEND_ERROR "${row}: exit status '${status}', standard output '${out}', "
                           "standard error:\n${err}\nexpected status 1 and only the line:\n"
                           "${expected}")
    endif()
endfunction()

# A display number that no local server serves.
set(free 900)
while(EXISTS /tmp/.X11-unix/X${free})
    math(EXPR free "${free} + 1")
endwhile()

expect_no_display("DISPLAY naming no server"
                  "fusefield: cannot open the display \":${free}\": no display server runs there"
                  DISPLAY=:${free})
expect_no_display("DISPLAY not set" "fusefield: cannot open a display: DISPLAY is not set")
