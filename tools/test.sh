#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite, including
# the window tests in a virtual X server and the same suite under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh ci

# The end-to-end tests need a real X server; start one unless a display is already given.
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 99 140); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=":$n"; break; }
    done
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    export DISPLAY=$display
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

ctest --preset ci -j "$(nproc)"
if [ "${FUSEFIELD_SKIP_SANITIZERS:-}" != 1 ]; then
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$(nproc)"
    ctest --preset asan -j "$(nproc)"
fi
