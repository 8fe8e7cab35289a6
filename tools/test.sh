#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite: the model,
# the window tests (offscreen), the end-to-end tests (each in a private virtual X server), a
# bounded fuzzing run, and the same suite again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh ci
ctest --preset ci -j "$(nproc)"

if [ -x tools/fuzz.sh ]; then
    tools/fuzz.sh "${FUSEFIELD_FUZZ_SECONDS:-60}"
fi

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
