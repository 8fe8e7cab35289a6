#!/usr/bin/env bash
# Builds the fuzz target for the number reading and the custom limits with clang, and runs it
# for a bounded time on a copy of the committed corpus.
# Usage: tools/fuzz.sh [seconds]   (default 60). Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;; esac

cxx=""
for candidate in clang++ clang++-14; do
    command -v "$candidate" >/dev/null && { cxx=$candidate; break; }
done
[ -n "$cxx" ] || { echo "fuzz: clang++ not found (packages clang, libclang-rt-dev)" >&2; exit 2; }

build=$root/build/fuzz
rm -rf "$build/obj" "$build/corpus"
mkdir -p "$build/obj" "$build/artifacts"

common=(-std=c++20 -g -O1 -fno-omit-frame-pointer -I"$root" -Wall -Wextra -Wpedantic)
instrument=(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
objects=()
echo "fuzz: building the fuzz target with $cxx in $build"
compile() { # source, extra flags...
    local source=$1 object
    shift
    object=$build/obj/$(basename "${source%.cpp}").o
    "$cxx" "${common[@]}" "${instrument[@]}" "$@" -c "$source" -o "$object"
    objects+=("$object")
}
# The model's sources as they stand, whatever files it has grown.
for source in "$root"/puzzle/*.cpp; do
    compile "$source"
done
compile "$root/tests/fuzz/number_check.cpp" -Werror
compile "$root/tests/fuzz/fuzz_number.cpp" -Werror
"$cxx" -fsanitize=fuzzer,address,undefined "${objects[@]}" -o "$build/fuzz_number"

# The fuzzer adds what it finds to its corpus; the committed one stays as it is.
cp -r "$root/tests/fuzz/corpus" "$build/corpus"
log=$build/fuzz.log
status=0
echo "fuzz: fuzzing for $seconds s, quietly; the log is $log"
"$build/fuzz_number" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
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
