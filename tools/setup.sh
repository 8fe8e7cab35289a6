#!/usr/bin/env bash
# Installs what building, running and testing need (Debian or Ubuntu), then configures and
# builds the given CMake preset. Usage: tools/setup.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}

packages=(build-essential cmake ninja-build clang-format qt6-base-dev fonts-dejavu-core
          xvfb xauth xdotool libxcb1-dev pkg-config x11-utils imagemagick strace
          clang libclang-rt-dev desktop-file-utils appstream dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    # A release that lacks a package (the fuzzer's runtime goes by other names on some) gets
    # everything else; what needs the missing one says so when it runs.
    available=()
    for p in "${missing[@]}"; do
        if apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [^(]'; then
            available+=("$p")
        else
            echo "setup: no package $p in this release; skipping it" >&2
        fi
    done
    if [ ${#available[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
            "${available[@]}"
    fi
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
