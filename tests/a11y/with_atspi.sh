#!/bin/sh
# Runs a command in this session with its accessibility bus started and a screen reader said to
# be listening, as a desktop with a screen reader turned on has them. Run it in a session bus of
# its own (dbus-run-session): the accessibility bus ends with that session.
set -eu
# The accessibility bus puts its socket here rather than in a shared folder.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
# Asking for the bus's address starts it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null
# IsEnabled: the bus's switch for every assistive tool. (ScreenReaderEnabled, which the toolkit
# reads too, is gone from at-spi2-core 2.62.)
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null
status=0
"$@" || status=$?
rm -rf "$XDG_RUNTIME_DIR"
exit "$status"
