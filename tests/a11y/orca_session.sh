#!/bin/sh
# Runs a command in a desktop of its own for a screen reader: a private X server, session bus
# and accessibility bus, with HOME, the XDG folders and TMPDIR inside FOLDER, so that nothing is
# written outside it and two copies of the suite never meet.
#
# A screen reader refuses to start while another one of the same user runs anywhere on the
# machine, so the session gets a process namespace of its own where possible: without a user
# namespace (unprivileged), or as root with a mount namespace of its own. Where neither can be
# made and another screen reader runs, the command is not run and the script ends with 77.
#
# Usage: orca_session.sh FOLDER COMMAND...
set -eu
here=$(cd "$(dirname "$0")" && pwd)

case ${1:-} in
    --in-namespace)
        # Our own /proc, so that the processes of this namespace are all a reader sees.
        shift
        if [ "${1:-}" = --mount-proc ]; then
            shift
            mount --make-private /proc
            mount -t proc proc /proc
        fi
        ;;
    *)
        if unshare --user --map-root-user --pid --fork --mount-proc true 2>/dev/null; then
            exec unshare --user --map-root-user --pid --fork --mount-proc \
                "$0" --in-namespace "$@"
        fi
        if [ "$(id -u)" -eq 0 ] &&
            unshare --mount --propagation unchanged --pid --fork true 2>/dev/null; then
            exec unshare --mount --propagation unchanged --pid --fork \
                "$0" --in-namespace --mount-proc "$@"
        fi
        if pgrep -u "$(id -u)" -x orca >/dev/null; then
            echo "orca_session: another Orca of this user runs and no process namespace" \
                "can be made here, so this one cannot start" >&2
            exit 77
        fi
        ;;
esac

folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder/home" "$folder/runtime" "$folder/config" "$folder/data" "$folder/cache" \
    "$folder/tmp"
chmod 700 "$folder/runtime"
export HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/config" \
    XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" TMPDIR="$folder/tmp"
unset DBUS_SESSION_BUS_ADDRESS SPEECHD_ADDRESS

exec "$here/../support/in_x_server.sh" 1280x1024x24 \
    dbus-run-session -- "$here/with_atspi.sh" "$@"
