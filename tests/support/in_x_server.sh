#!/bin/sh
# Runs a command in a private X server of its own, the one way the tests start one: Xvfb takes
# a free display itself (-displayfd) and says it on a pipe once it is ready, so no display number
# is guessed and two copies of the suite never meet. The server ends with the command, whose
# status the script ends with.
#
# Usage: in_x_server.sh SCREEN COMMAND...    (SCREEN as Xvfb's -screen takes it: 1280x1024x24)
set -eu
screen=$1
shift
folder=$(mktemp -d)
mkfifo "$folder/display"
# -noreset: a server that resets when its last client leaves refuses the next one for a moment,
# and every test starts with no client.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" \
    >"$folder/log" 2>&1 &
server=$!
if ! read -r display <"$folder/display"; then
    echo "in_x_server: Xvfb did not start:" >&2
    cat "$folder/log" >&2
    rm -rf "$folder"
    exit 1
fi
export DISPLAY=":$display"

status=0
"$@" || status=$?
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
rm -rf "$folder"
exit "$status"
