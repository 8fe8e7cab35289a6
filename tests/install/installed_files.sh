#!/usr/bin/env bash
# An install holds exactly the program, its desktop metadata, its icons, its manual page, its
# copyright and its changelog.
# Usage: installed_files.sh PREFIX
set -euo pipefail
prefix=$1
expected=$(LC_ALL=C sort <<'LIST'
games/fusefield
share/applications/io.github.fusefield.Fusefield.desktop
share/doc/fusefield/changelog.gz
share/doc/fusefield/copyright
share/icons/hicolor/128x128/apps/io.github.fusefield.Fusefield.png
share/icons/hicolor/16x16/apps/io.github.fusefield.Fusefield.png
share/icons/hicolor/256x256/apps/io.github.fusefield.Fusefield.png
share/icons/hicolor/32x32/apps/io.github.fusefield.Fusefield.png
share/icons/hicolor/48x48/apps/io.github.fusefield.Fusefield.png
share/icons/hicolor/64x64/apps/io.github.fusefield.Fusefield.png
share/man/man6/fusefield.6.gz
share/metainfo/io.github.fusefield.Fusefield.metainfo.xml
LIST
)
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    echo "installed files differ from the expected list (- expected, + installed):"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
[ -x "$prefix/games/fusefield" ] || { echo "games/fusefield is not executable"; exit 1; }
echo "the install holds exactly the expected files"
