#!/usr/bin/env bash
# Every installed theme icon is a PNG of the size its folder names.
# Usage: icon_sizes.sh PREFIX
set -euo pipefail
prefix=$1
failed=0
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/io.github.fusefield.Fusefield.png
    got=$(identify -format '%m %wx%h' "$icon")
    if [ "$got" != "PNG ${size}x${size}" ]; then
        echo "FAIL: $icon is '$got', expected 'PNG ${size}x${size}'"
        failed=1
    fi
done
exit $failed
