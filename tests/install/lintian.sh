#!/usr/bin/env bash
# lintian finds no error and no warning in the package; every tag it shows is printed.
# Usage: lintian.sh PACKAGE_DIR
set -euo pipefail
debs=("$1"/fusefield_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1"; exit 1; }
# Info and pedantic tags are shown for the reader; only errors and warnings fail.
lintian --fail-on error,warning --display-info --pedantic "${debs[@]}"
