# Starts the game where it can open no display, with the X platform forced, and expects one line
# that says so, naming the display tried, and exit status 1: no abort, no toolkit hint.
# Each run starts with no locale set, as a login shell with no LANG has it, and gets the
# settings of its row: whatever the locale, what the game writes is its own line alone (the
# toolkit, without a UTF-8 locale, would first say that it switched to one).
function(expect_no_display row expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                --unset=XDG_SESSION_TYPE --unset=LANG --unset=LANGUAGE --unset=LC_ALL
                --unset=LC_CTYPE --unset=LC_MESSAGES QT_QPA_PLATFORM=xcb ${ARGN} ${PROGRAM}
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

set(no_server "fusefield: cannot open the display \":${free}\": no display server runs there")
set(not_set "fusefield: cannot open a display: DISPLAY is not set")
expect_no_display("DISPLAY naming no server, no locale" "${no_server}" DISPLAY=:${free})
expect_no_display("DISPLAY not set, no locale" "${not_set}")
expect_no_display("DISPLAY not set, LANG=C" "${not_set}" LANG=C)
expect_no_display("DISPLAY not set, LC_ALL=POSIX over a UTF-8 LANG" "${not_set}" LC_ALL=POSIX
                  LANG=C.UTF-8)
expect_no_display("DISPLAY not set, LC_CTYPE=C" "${not_set}" LC_CTYPE=C)
expect_no_display("DISPLAY not set, LANG naming a locale not installed" "${not_set}"
                  LANG=xx_YY.UTF-8)
expect_no_display("DISPLAY not set, LANG=C.UTF-8" "${not_set}" LANG=C.UTF-8)
