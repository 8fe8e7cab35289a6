#!/usr/bin/env bash
# Installs what the game needs (Debian or Ubuntu), or that and everything the tests use.
# Usage: tools/setup.sh game|tests
# Sourced, it only defines the package lists and the package check, so that a test can run the
# check alone.

# What building and running `fusefield` needs, and building its package as the README's Install
# section does after either command (cpack asks `file` which files are programs).
game_packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libxcb1-dev
               fonts-dejavu-core file)
# What the tests, the packaging checks and the accessibility tests need besides (libsm-dev:
# the tests' own session manager).
test_packages=(clang-format xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick strace clang
               desktop-file-utils appstream dpkg-dev openbox at-spi2-core python3-pyatspi
               python3-gi gir1.2-atspi-2.0 dbus lintian devscripts shellcheck orca
               speech-dispatcher speech-dispatcher-espeak-ng fluxbox weston xwayland qt6-wayland
               ibus libsm-dev)
# Only the fuzzing stage needs clang's libFuzzer runtime, which some releases name otherwise;
# without it that stage says it was skipped.
optional_packages=(libclang-rt-dev)

# Prints "installed", "available" (this machine lacks it, the release has it) or "absent" (no
# release apt knows of has it). Each tool's whole output is taken before it is looked at: a
# reader that stops at its first match would kill the writer, and under pipefail the check
# would fail for a package that is there.
package_state() {
    local status policy
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) || status=""
    if [[ ${status:1:1} == i ]]; then
        echo installed
        return
    fi
    policy=$(apt-cache policy "$1" 2>/dev/null) || policy=""
    if [[ $policy =~ Candidate:\ ([^[:space:]]+) && ${BASH_REMATCH[1]} != "(none)" ]]; then
        echo available
    else
        echo absent
    fi
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "setup: installing packages needs root or sudo" >&2
        return 1
    fi
}

setup_main() {
    local required=("${game_packages[@]}") optional=() missing=() absent=() skipped=() install=()
    local p
    case ${1:-} in
        game) ;;
        tests) required+=("${test_packages[@]}") optional=("${optional_packages[@]}") ;;
        *) echo "usage: $0 game|tests" >&2; return 2 ;;
    esac

    for p in "${required[@]}" "${optional[@]}"; do
        [ "$(package_state "$p")" = installed ] || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "setup: updating the package lists to install ${missing[*]}"
    as_root apt-get update -q
    for p in "${missing[@]}"; do
        case $(package_state "$p") in
            available) install+=("$p") ;;
            *) if [[ " ${optional[*]} " == *" $p "* ]]; then skipped+=("$p"); else absent+=("$p"); fi ;;
        esac
    done
    if [ ${#absent[@]} -gt 0 ]; then
        echo "setup: this release has no package ${absent[*]}; install the same software by hand" \
             "(see the README for other systems), or use Debian 12 or Ubuntu 24.04 or newer" >&2
        return 1
    fi
    for p in "${skipped[@]}"; do
        echo "setup: this release has no package $p; the step that needs it will be skipped" >&2
    done
    [ ${#install[@]} -gt 0 ] || return 0
    echo "setup: installing ${install[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${install[@]}"
    # Some font packages rewrite their folders after the font cache was built in the same
    # install; with a stale system cache, every program a user starts writes a font cache of
    # its own into the user's home.
    if command -v fc-cache >/dev/null; then
        echo "setup: refreshing the font cache"
        as_root fc-cache
    fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    setup_main "$@"
fi
