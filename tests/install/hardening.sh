#!/usr/bin/env bash
# The packaged program carries every protection hardening-check looks for. Any "no" fails,
# except the known false alarms below, each accepted only while its reason holds.
# Usage: hardening.sh PACKAGE_DIR COMPILE_COMMANDS BUILT_PROGRAM CXX
#   (the build's compile_commands.json, and its unstripped program that was packaged)
set -euo pipefail
dir=$1 db=$2 built=$3 cxx=$4
debs=("$dir"/fusefield_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $dir"; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
program=$root/usr/games/fusefield

report=$(hardening-check --verbose "$program" 2>&1 || true)
echo "$report"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Whether every file of the build was compiled with the flag (an extended regular expression).
all_compiled_with() {
    local commands flagged
    commands=$(grep -c '"command":' "$db")
    flagged=$(grep -cE "\"command\":.* $1( |\")" "$db" || true)
    [ "$commands" -eq "$flagged" ] ||
        { echo "$((commands - flagged)) of $commands files compiled without $1"; return 1; }
}

# Fortify: the C++ library and Qt's inline code copy and fill memory through the compiler's
# built-in memcpy, memmove and memset, which never pass through the C library's checked
# versions, so a program that makes no other fortifiable call shows only unprotected ones.
# That holds while those three are all it calls and every file was compiled with
# _FORTIFY_SOURCE.
fortify_false_alarm() {
    local others
    others=$(sed -n 's/^\tunprotected: //p' <<<"$report" | grep -vxE 'memcpy|memmove|memset' || true)
    [ -z "$others" ] || { echo "unprotected calls beyond the built-ins: $others"; return 1; }
    all_compiled_with '-D_FORTIFY_SOURCE=[23]'
}

# Control flow: the linker marks a program as protected only when every object it links is
# marked, the C library's start files included. Where those are unmarked (Debian 12's glibc is
# built without it), no program can show a "yes", and what is left to check is that this
# program's own code was compiled with -fcf-protection: every file of the build, and main in
# the unstripped program begins with endbr64.
cf_false_alarm() {
    local start first
    start=$("$cxx" -print-file-name=Scrt1.o)
    if readelf -n "$start" | grep -q 'x86 feature:.*IBT.*SHSTK'; then
        echo "$start is marked, so the program could be too"
        return 1
    fi
    all_compiled_with '-fcf-protection(=full)?' || return 1
    first=$(objdump -d --no-show-raw-insn "$built" |
        awk 'found == 1 { print $2; found = 2 } /^[0-9a-f]+ <main>:$/ { found = 1 }')
    [ "$first" = endbr64 ] || { echo "main begins with '$first', not endbr64"; return 1; }
}

# Branch protection (pointer authentication and branch target identification) exists on arm64
# only; hardening-check from devscripts 2.25 on reports it for every architecture.
branch_false_alarm() {
    local arch
    arch=$(dpkg --print-architecture)
    [ "$arch" != arm64 ] || { echo "arm64 has branch protection"; return 1; }
    echo "not an arm64 feature, and this is $arch"
}

while IFS= read -r line; do
    [[ $line =~ ^\ ([^:]+):\ no ]] || continue
    case ${BASH_REMATCH[1]} in
        "Fortify Source functions") why=$(fortify_false_alarm) ;;
        "Control flow integrity") why=$(cf_false_alarm) ;;
        "Branch Protection") why=$(branch_false_alarm) ;;
        *) why="no known false alarm" && false ;;
    esac && { echo "known false alarm:$line"; continue; }
    fail "$line ($why)"
done <<<"$report"
exit $failed
