#!/usr/bin/env bash
# The installed desktop entry and AppStream metainfo pass their validators and name the program,
# its icon and this version.
# Usage: metadata.sh PREFIX VERSION
set -euo pipefail
prefix=$1 version=$2
id=io.github.fusefield.Fusefield
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
failed=0
fail() { echo "FAIL: $*"; failed=1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
bash "$(dirname "$0")/appstream.sh" validate "$metainfo" || fail "appstreamcli rejects $metainfo"

# The launcher runs the installed binary by name and shows the installed icon.
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = fusefield ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)'"
[ "$(key Name)" = Fusefield ] || fail "Name is '$(key Name)'"
[ "$(key Categories)" = "Game;LogicGame;" ] || fail "Categories is '$(key Categories)'"
# The game lands in games/, which Debian and Ubuntu put on the PATH of every user but root.
[ -x "$prefix/games/$(key Exec)" ] || fail "Exec names no installed program"
[ -f "$prefix/share/icons/hicolor/48x48/apps/$(key Icon).png" ] || fail "Icon names no icon"

# The metainfo describes this very desktop entry and this version.
text() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
[ "$(text id)" = "$id" ] || fail "metainfo id is '$(text id)'"
[ "$(text launchable)" = "$id.desktop" ] || fail "launchable is '$(text launchable)'"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no OARS content rating"
[ "$(text metadata_license)" = CC0-1.0 ] || fail "metadata licence is '$(text metadata_license)'"
[ "$(text project_license)" = MIT ] || fail "project licence is '$(text project_license)'"

exit $failed
