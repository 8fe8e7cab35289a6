#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR --component fusefield` installed: every file its
# manifest (BUILD_DIR/install_manifest_fusefield.txt) lists, then each folder that held them and is empty now, up to the prefix. The
# folders Debian makes in /usr/local for everyone (games, share, share/man, bin, lib ...) and
# the prefix itself stay, empty or not.
# Usage: tools/uninstall.sh [MANIFEST]   (default build/default/install_manifest_fusefield.txt;
#   as root, or through sudo)
set -euo pipefail
manifest=${1:-$(dirname "$0")/../build/default/install_manifest_fusefield.txt}
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing installed from there" >&2; exit 1; }

# The prefix is where the program went, less games/fusefield.
program=$(grep -m 1 '/games/fusefield$' "$manifest" || true)
[ -n "$program" ] || { echo "uninstall: $manifest names no games/fusefield" >&2; exit 1; }
prefix=${program%/games/fusefield}
keep=("$prefix" "$prefix/games" "$prefix/share" "$prefix/share/man" "$prefix/bin" "$prefix/lib"
      "$prefix/include" "$prefix/libexec" "$prefix/sbin" "$prefix/man" "$prefix/src"
      "$prefix/etc")

# The index of the desktop entries' types that update-desktop-database writes beside them (a
# package's install runs it on every applications folder); once no entry is left it indexes
# nothing and goes with the folder.
applications=$prefix/share/applications
drop_stale_index() {
    [ "$(ls -A -- "$applications" 2>/dev/null)" = mimeinfo.cache ] &&
        rm -f -- "$applications/mimeinfo.cache"
    return 0
}

removed=0
while IFS= read -r file || [ -n "$file" ]; do # the last line has no newline
    [ -n "$file" ] || continue
    if [ -e "$file" ] || [ -L "$file" ]; then
        rm -f -- "$file"
        removed=$((removed + 1))
    fi
    folder=$(dirname -- "$file")
    [ "$folder" != "$applications" ] || drop_stale_index
    # Up from the file's folder while it lies below the prefix, is empty and is not kept.
    while [[ $folder == "$prefix"/* ]] && [[ ! " ${keep[*]} " == *" $folder "* ]] &&
        rmdir -- "$folder" 2>/dev/null; do
        folder=$(dirname -- "$folder")
    done
done <"$manifest"
echo "uninstall: removed $removed files installed under $prefix, and the folders left empty"
