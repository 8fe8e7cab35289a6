#!/usr/bin/env bash
# Builds the fuzz target for the number reading and the custom limits (the fuzz preset), and
# runs it for a bounded time on a copy of the committed corpus.
# Usage: tools/fuzz.sh [seconds]   (default 60). Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;; esac

command -v clang++ >/dev/null ||
    { echo "fuzz: clang++ not found (packages clang, libclang-rt-dev)" >&2; exit 2; }

# The fuzz preset builds the fuzz target and the model it reads with clang, libFuzzer's
# coverage and the sanitizers.
build=$root/build/fuzz
echo "fuzz: building the fuzz target with clang in $build"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
rm -rf "$build/corpus"
mkdir -p "$build/artifacts"

# The fuzzer adds what it finds to its corpus; the committed one stays as it is.
cp -r "$root/tests/fuzz/corpus" "$build/corpus"
log=$build/fuzz.log
status=0
echo "fuzz: fuzzing for $seconds s, quietly; the log is $log"
"$build/tests/fuzz/fusefield_fuzz_number" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -dict="$root/tests/fuzz/number.dict" -artifact_prefix="$build/artifacts/" \
    -print_final_stats=1 "$build/corpus" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
inputs=$(find "$build/corpus" -type f | wc -l)
if [ "$status" -ne 0 ]; then
    grep -E '^(mismatch|==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" >&2 || tail -n 30 "$log" >&2
    echo "fuzz: FAILED after ${runs:-?} executions; input saved in $build/artifacts/, log $log" >&2
    exit 1
fi
echo "fuzz: ${runs:-?} executions in $seconds s, no mismatch; corpus grew to $inputs inputs"
