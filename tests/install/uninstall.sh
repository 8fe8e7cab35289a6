#!/usr/bin/env bash
# tools/uninstall.sh removes every installed file and the folders the install made, and keeps
# the folders a fresh Debian has in /usr/local and anything else that was there.
# Usage: uninstall.sh STAGE UNINSTALL_SCRIPT WORK_DIR   (STAGE: the shared install's prefix)
set -euo pipefail
stage=$1 uninstall=$2 work=$3
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The prefix as Debian leaves /usr/local, with another program's icon in the shared theme.
base=(games share share/man bin lib include libexec sbin man src etc)
for folder in "${base[@]}"; do
    mkdir -p "$prefix/$folder"
done
other=share/icons/hicolor/48x48/apps/other.png
mkdir -p "$(dirname "$prefix/$other")"
echo other >"$prefix/$other"
cp -a "$stage/." "$prefix/"
# As CMake writes it: one path a line, the last with no newline.
printf '%s' "$(cd "$stage" && find . \( -type f -o -type l \) | sed "s|^\.|$prefix|")" \
    >"$work/manifest.txt"
grep -qx "$prefix/games/fusefield" "$work/manifest.txt" || fail "the install holds no games/fusefield"
# A package's install meanwhile indexed the desktop entries in the applications folder.
echo "[MIME Cache]" >"$prefix/share/applications/mimeinfo.cache"

bash "$uninstall" "$work/manifest.txt" || fail "the uninstall failed"

left=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
expected=$( (printf '%s\n' "${base[@]}"
             echo "$other"
             d=$(dirname "$other")
             while [ "$d" != share ]; do echo "$d"; d=$(dirname "$d"); done) | LC_ALL=C sort)
if [ "$left" != "$expected" ]; then
    fail "after the uninstall the prefix holds (- expected, + left):"
    diff <(echo "$expected") <(echo "$left") || true
fi
exit $failed
