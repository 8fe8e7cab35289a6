#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite: the model,
# the window tests (offscreen), the end-to-end tests (in a private virtual X server), a
# bounded fuzzing run, and the same suite again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh ci
ctest --preset ci -j "$(nproc)"

# The fuzzer needs clang's libFuzzer runtime; CI's Debian has it, other releases may not.
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    tools/fuzz.sh "${FUSEFIELD_FUZZ_SECONDS:-60}"
elif [ -n "${CI:-}" ]; then
    echo "test: clang with libFuzzer is missing" >&2
    exit 1
else
    echo "test: fuzzing skipped, clang has no libFuzzer here (package libclang-rt-dev)" >&2
fi
rm -rf "$probe"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
