#!/usr/bin/env bash
# Tests tools/setup.sh's package check on this machine's dpkg and apt, and what the set-up does
# with its answers. Each case runs in a new shell with the options the set-up runs under.
# Usage: setup_packages.sh path/to/setup.sh
set -euo pipefail
setup=$1

if ! command -v dpkg-query >/dev/null || ! command -v apt-cache >/dev/null; then
    echo "skip: no dpkg and apt here"
    exit 77
fi
lists=(/var/lib/apt/lists/*_Packages*)
if [ ! -e "${lists[0]}" ]; then
    echo "skip: apt has no package lists yet (apt-get update)"
    exit 77
fi

# A package that every release has and few machines install; whether it is installed is read
# from dpkg's file lists, not from the check under test.
arch=$(dpkg --print-architecture)
lacking=""
for p in hello sl; do
    if [ ! -e "/var/lib/dpkg/info/$p.list" ] && [ ! -e "/var/lib/dpkg/info/$p:$arch.list" ]; then
        lacking=$p
        break
    fi
done
no_such=fusefield-no-such-package

failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

# The set-up's package check, called as the set-up runs: errexit, nounset and pipefail.
state_of() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    bash -c 'set -euo pipefail; source "$1"; package_state "$2"' _ "$setup" "$1"
}

echo "package_state:"
rows=("dpkg installed" "bash installed" "$no_such absent")
if [ -n "$lacking" ]; then
    rows+=("$lacking available")
else
    echo "  skipped the row of a package this machine lacks: hello and sl are both installed"
fi
for row in "${rows[@]}"; do
    read -r name expected <<<"$row"
    status=0
    actual=$(state_of "$name" 2>&1) || status=$?
    if [ "$status" -eq 0 ] && [ "$actual" = "$expected" ]; then
        echo "  ok: $name is $actual"
    else
        fail "package_state $name: exit $status, said '$actual', expected '$expected'"
    fi
done

echo "every package the set-up requires is known to this release:"
# shellcheck disable=SC2016
read -r -a required < <(bash -c 'source "$1"; echo "${game_packages[@]}" "${test_packages[@]}"' _ "$setup")
[ ${#required[@]} -gt 0 ] || fail "the set-up names no package"
unknown=()
for name in "${required[@]}"; do
    actual=$(state_of "$name" 2>&1) || actual="exit $?"
    case $actual in
        installed | available) ;;
        *) unknown+=("$name: $actual") ;;
    esac
done
if [ ${#unknown[@]} -eq 0 ]; then
    echo "  ok: ${#required[@]} packages"
else
    fail "unknown required packages: ${unknown[*]}"
fi

# Runs setup_main MODE with the given package lists. What it would run as root goes to a log
# instead; prints "exit N", then those commands as "root: ...", then what it said.
run_setup() { # mode game tests optional
    local log status=0 said
    log=$(mktemp)
    # shellcheck disable=SC2016
    said=$(bash -c 'set -euo pipefail; source "$1"
        read -r -a game_packages <<<"$3"
        read -r -a test_packages <<<"$4"
        read -r -a optional_packages <<<"$5"
        log=$6
        as_root() { echo "root: $*" >>"$log"; }
        setup_main "$2"' _ "$setup" "$@" "$log" 2>&1) || status=$?
    echo "exit $status"
    cat "$log"
    echo "$said"
    rm -f "$log"
}

update="root: apt-get update -q"
install="root: env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends"
missing="this release has no package"
skipped="the step that needs it will be skipped"
# mode | game | tests | optional | exit | the commands run as root, ';' between them | words said
cases=(
    "game|dpkg bash|$no_such|$no_such|0||"
    "tests|dpkg|bash||0||"
    "game|dpkg $no_such|||1|$update|$missing $no_such;"
    "tests|dpkg|$no_such bash $no_such-2||1|$update|$missing $no_such $no_such-2;"
    "tests|dpkg||$no_such|0|$update|$missing $no_such; $skipped"
    "game|dpkg||$no_such|0||"
    "|dpkg|||2||usage:"
)
# After an install the system font cache is built again, where there is one.
refresh=""
if command -v fc-cache >/dev/null; then refresh=";root: fc-cache"; fi
if [ -n "$lacking" ]; then
    cases+=(
        "game|dpkg $lacking|$no_such||0|$update;$install $lacking$refresh|"
        "tests|$lacking|dpkg|$no_such|0|$update;$install $lacking$refresh|$missing $no_such; $skipped"
        "tests|$lacking|$no_such||1|$update|$missing $no_such;"
    )
fi
echo "setup_main:"
for row in "${cases[@]}"; do
    IFS='|' read -r mode game tests optional status commands words <<<"$row"
    label="mode '$mode', game [$game], tests [$tests], optional [$optional]"
    output=$(run_setup "$mode" "$game" "$tests" "$optional")
    expected_head="exit $status"
    [ -z "$commands" ] || expected_head+=$'\n'${commands//;/$'\n'}
    actual_head=$(grep -E '^(exit|root:) ' <<<"$output" || true)
    if [ "$actual_head" != "$expected_head" ]; then
        fail "$label: expected
$expected_head
got
$output"
    elif [ -n "$words" ] && [[ $output != *"$words"* ]]; then
        fail "$label: did not say '$words', said
$output"
    else
        echo "  ok: $label"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
