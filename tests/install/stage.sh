#!/usr/bin/env bash
# Installs the build tree into an empty prefix for the tests of the installed files.
# Usage: stage.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
