#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite: the model,
# the window tests (offscreen), the end-to-end tests (in a private virtual X server), a
# bounded fuzzing run, and the same suite again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUSEFIELD_FUZZ_SECONDS:-60}
# One line before each stage, so that a long one is never silent about what it is.
stage() { printf '\ntest: %s\n' "$*"; }

tools/setup.sh tests

stage "building everything in build/ci, warnings as errors (about 2 min on two cores)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"

stage "running the test suite in build/ci (under a minute)"
ctest --preset ci -j "$jobs"

# GCC warns about some things only at -O3, which no preset builds with.
stage "building everything in build/release (Release, -O3), warnings as errors (1 to 2 min" \
    "on two cores)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFUSEFIELD_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"

# The fuzzer needs clang's libFuzzer runtime; CI's Debian has it, other releases may not.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    stage "fuzzing the number reading for $fuzz_seconds s, after a few seconds building the" \
        "fuzz target"
    tools/fuzz.sh "$fuzz_seconds"
elif [ -n "${CI:-}" ]; then
    echo "test: clang with libFuzzer is missing" >&2
    exit 1
else
    stage "fuzzing skipped: clang has no libFuzzer here (package libclang-rt-dev)"
fi

stage "building everything again in build/asan, with AddressSanitizer and" \
    "UndefinedBehaviorSanitizer (about 2 min on two cores)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"

stage "running the test suite under the sanitizers (about a minute)"
ctest --preset asan -j "$jobs"
