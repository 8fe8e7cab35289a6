#!/bin/bash
# The game on a Wayland desktop, in a private headless weston: with XWayland running it opens an
# X window and asks for the middle of the screen; with no X server to reach it runs as a Wayland
# client; QT_QPA_PLATFORM and -platform still choose Wayland when they say so.
# Usage: wayland.sh GAME FACTS    (FACTS: fusefield_test_facts, which knows the Beginner size)
set -u
game=$1
beginner_width=$("$2" beginnerWidth) || exit 1
failures=0
pids=()

runtime=$(mktemp -d)
chmod 700 "$runtime"
# shellcheck disable=SC2317,SC2329 # run by the trap
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Starts weston on its own socket in the private runtime folder (its X server too, with
# --xwayland), in this shell so that the clean-up knows it, and waits for the socket; with
# --xwayland, sets x_display to the display weston's X server listens on.
start_weston() {
    local name=$1
    shift
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$name" \
        --idle-time=0 --log="$runtime/$name.log" "$@" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -S "$runtime/$name" ] && break
        sleep 0.1
    done
    [ -S "$runtime/$name" ] || return 1
    if [ "$*" = --xwayland ]; then
        for _ in $(seq 100); do
            grep -q "listening on display" "$runtime/$name.log" && break
            sleep 0.1
        done
        x_display=$(grep -o "listening on display :[0-9]*" "$runtime/$name.log" | grep -o ":[0-9]*")
        [ -n "$x_display" ] || return 1
    fi
}

# Starts the game with nothing of the caller's display settings but the variables given, and
# the arguments after "--"; its Wayland requests, if it makes any, go to the log named first.
run_game() {
    local log=$1
    shift
    local variables=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        variables+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" WAYLAND_DEBUG=1 "${variables[@]}" "$game" "$@" 2>"$log" &
    game_pid=$!
    pids+=("$game_pid")
}

stop_game() {
    kill "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
}

# Whether the game showed its window as a Wayland client, waiting up to ten seconds.
on_wayland() {
    for _ in $(seq 100); do
        grep -q 'set_title("Fusefield")' "$1" && return 0
        sleep 0.1
    done
    return 1
}

# The game's visible X window on the display, waiting up to ten seconds.
x_window() {
    for _ in $(seq 100); do
        local w
        w=$(DISPLAY=$1 xdotool search --onlyvisible --name '^Fusefield$' 2>/dev/null | head -n 1)
        if [ -n "$w" ]; then
            echo "$w"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

x_display=
if ! start_weston wl-x --xwayland || ! start_weston wl-plain; then
    echo "FAIL: weston did not start: $(cat "$runtime"/*.log)"
    exit 1
fi
display=$x_display

# Beside XWayland: an X window, asked for at the screen's middle (the compositor has the last
# word on where an X window goes; weston's own desktop places it by its own rule).
run_game "$runtime/x.err" WAYLAND_DISPLAY=wl-x DISPLAY="$display"
if window=$(x_window "$display"); then
    read -r screen_w screen_h < <(DISPLAY=$display xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }')
    hints=$(DISPLAY=$display xprop -id "$window" WM_NORMAL_HINTS)
    read -r x y < <(echo "$hints" | awk -F'[:,]' '/specified location/ { print $2, $3 }')
    read -r w h < <(DISPLAY=$display xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    # With the frame, where weston tells it (left, right, top, bottom), around the client area.
    read -r left right top bottom < <(DISPLAY=$display xprop -id "$window" _NET_FRAME_EXTENTS |
        awk -F'[=,]' 'NF == 5 { print $2, $3, $4, $5 } NF != 5 { print 0, 0, 0, 0 }')
    off_x=$((2 * (x - left) + w + left + right - screen_w))
    off_y=$((2 * (y - top) + h + top + bottom - screen_h))
    if [ "${off_x#-}" -gt 1 ] || [ "${off_y#-}" -gt 1 ]; then
        fail "XWayland: the window asked for ${w}x$h at $x,$y, framed by" \
             "$left,$right,$top,$bottom, on ${screen_w}x$screen_h"
    fi
    [ "$w" -eq "$beginner_width" ] ||
        fail "XWayland: the Beginner window is $w pixels wide, not $beginner_width"
else
    fail "XWayland: the game made no X window"
fi
grep -q 'set_title' "$runtime/x.err" && fail "XWayland: the game made a Wayland window too"
stop_game

# No X server at all, or one named that does not answer: Wayland, and no word about X.
free=900
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do
    free=$((free + 1))
done
for case in "no DISPLAY:" "DISPLAY with no server:DISPLAY=:$free"; do
    name=${case%%:*}
    setting=${case#*:}
    run_game "$runtime/w.err" WAYLAND_DISPLAY=wl-plain ${setting:+"$setting"}
    on_wayland "$runtime/w.err" || fail "$name: the game showed no Wayland window"
    kill -0 "$game_pid" 2>/dev/null || fail "$name: the game ended"
    grep -v '^\[' "$runtime/w.err" | grep -i 'xcb\|display' && fail "$name: a word about X"
    stop_game
done

# The toolkit's own choice wins over the game's, by variable or by argument.
for how in "QT_QPA_PLATFORM=wayland --" "-- -platform wayland"; do
    # shellcheck disable=SC2086 # the words of the case are the variable or the arguments
    run_game "$runtime/o.err" WAYLAND_DISPLAY=wl-x DISPLAY="$display" $how
    on_wayland "$runtime/o.err" || fail "$how: the game did not choose Wayland"
    [ -z "$(DISPLAY=$display xdotool search --onlyvisible --name '^Fusefield$' 2>/dev/null)" ] ||
        fail "$how: the game made an X window"
    stop_game
done

[ "$failures" -eq 0 ] && echo "PASS: the game on weston, with and without XWayland"
exit $((failures > 0))
