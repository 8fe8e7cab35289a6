#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite: the model,
# the window tests (offscreen), the end-to-end tests (in a private virtual X server), a build
# with clang at -O3, a bounded fuzzing run, and the same suite again under the sanitizers.
# Every stage runs even when one before it failed (the set-up excepted: without its packages
# nothing can run); the end says which failed, and the status is 1 if any did.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUSEFIELD_FUZZ_SECONDS:-60}
failed=()

# One line before each stage, so that a long one is never silent about what it is.
announce() { printf '\ntest: %s\n' "$*"; }
# Runs a stage: its name, the words that say what it does, --, then its command.
stage() {
    local name=$1 about=()
    shift
    while [ "$1" != -- ]; do
        about+=("$1")
        shift
    done
    shift
    announce "${about[*]}"
    local begun=$SECONDS
    if "$@"; then
        echo "test: stage '$name' passed in $((SECONDS - begun)) s"
        return 0
    fi
    echo "test: stage '$name' FAILED after $((SECONDS - begun)) s" >&2
    failed+=("$name")
    return 1
}
# A stage that cannot run because the build it needs failed counts as failed too.
not_run() {
    echo "test: stage '$1' not run: $2" >&2
    failed+=("$1 (not run)")
}
build_preset() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"; }

# The fuzzer needs clang's libFuzzer runtime; CI's Debian has it, other releases may not.
fuzz_stage() {
    local probe status=0
    probe=$(mktemp -d)
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
        >"$probe/probe.cpp"
    if clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
        tools/fuzz.sh "$fuzz_seconds" || status=$?
    elif [ -n "${CI:-}" ]; then
        echo "test: clang with libFuzzer is missing" >&2
        status=1
    else
        echo "test: fuzzing skipped: clang has no libFuzzer here (package libclang-rt-dev)"
    fi
    rm -rf "$probe"
    return "$status"
}

tools/setup.sh tests

if stage "ci build" "building everything in build/ci with GCC, warnings as errors (about 2 min" \
    "on two cores)" -- build_preset ci; then
    stage "ci suite" "running the test suite in build/ci (1 to 2 min on two cores)" -- \
        ctest --preset ci -j "$jobs" || true
else
    not_run "ci suite" "its build failed"
fi

# clang warns about other things than GCC does, and GCC builds every other stage.
stage "release build" "building everything in build/release (Release, -O3) with clang," \
    "warnings as errors (about 2 min on two cores)" -- build_preset release || true

stage "fuzz" "fuzzing the number reading for $fuzz_seconds s, after a few seconds building" \
    "the fuzz target in build/fuzz" -- fuzz_stage || true

if stage "sanitizer build" "building everything again in build/asan, with AddressSanitizer" \
    "and UndefinedBehaviorSanitizer (about 3 min on two cores)" -- build_preset asan; then
    stage "sanitizer suite" "running the test suite under the sanitizers (about 2 min on two" \
        "cores)" -- ctest --preset asan -j "$jobs" || true
else
    not_run "sanitizer suite" "its build failed"
fi

if [ ${#failed[@]} -gt 0 ]; then
    printf '\ntest: FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
printf '\ntest: every stage passed\n'
