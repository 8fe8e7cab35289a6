#!/usr/bin/env bash
# The Debian package builds, holds exactly the installed files under /usr and declares what apt
# needs to install it: name, version, section, maintainer and the libraries it links.
# Usage: package.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }

arch=$(dpkg --print-architecture)
deb=$work/fusefield_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $deb; made:"; ls "$work"; exit 1; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=$(LC_ALL=C sort <<'LIST'
./usr/games/fusefield
./usr/share/applications/io.github.fusefield.Fusefield.desktop
./usr/share/doc/fusefield/changelog.gz
./usr/share/doc/fusefield/copyright
./usr/share/icons/hicolor/128x128/apps/io.github.fusefield.Fusefield.png
./usr/share/icons/hicolor/16x16/apps/io.github.fusefield.Fusefield.png
./usr/share/icons/hicolor/256x256/apps/io.github.fusefield.Fusefield.png
./usr/share/icons/hicolor/32x32/apps/io.github.fusefield.Fusefield.png
./usr/share/icons/hicolor/48x48/apps/io.github.fusefield.Fusefield.png
./usr/share/icons/hicolor/64x64/apps/io.github.fusefield.Fusefield.png
./usr/share/man/man6/fusefield.6.gz
./usr/share/metainfo/io.github.fusefield.Fusefield.metainfo.xml
LIST
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
    fail "package contents differ (- expected, + packaged):"
    diff <(echo "$expected") <(echo "$actual") || true
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fusefield ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Description)" ] || fail "no Description"
# dpkg-shlibdeps found the libraries the program links, and the platform plugins are added.
# Each library is named by the package that holds it here, since library packages are renamed
# between releases (Debian 13's 64-bit time move made libqt6core6 libqt6core6t64).
depends=$(field Depends)
has_dep() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
has_dep qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins: $depends"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
needed=$(readelf -d "$root/usr/games/fusefield" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
[ -n "$needed" ] || fail "the packaged program links no library"
for library in $needed; do
    holder=$(dpkg-query -S "*/$multiarch/$library" 2>/dev/null | sed 's/[:,].*//' | sort -u)
    if [ "$(wc -w <<<"$holder")" -ne 1 ]; then
        fail "$library is held by '$holder' here, not by one package"
    elif ! has_dep "$holder"; then
        fail "Depends lacks $holder, which holds $library: $depends"
    fi
done
exit $failed
