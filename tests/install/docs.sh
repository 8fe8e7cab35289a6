#!/usr/bin/env bash
# The installed manual page renders without a warning and names this version; the changelog's
# latest entry is this version on its release date; the copyright file is machine-readable.
# Usage: docs.sh PREFIX VERSION RELEASE_DATE
set -euo pipefail
prefix=$1 version=$2 date=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

page=$prefix/share/man/man6/fusefield.6.gz
# man prints roff's complaints (unknown macros, lines it cannot fit) on stderr.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns about $page: $warnings"
header=$(zcat "$page" | grep '^\.TH ')
[ "$header" = ".TH FUSEFIELD 6 $date \"Fusefield $version\" \"Games\"" ] ||
    fail "manual page header is '$header'"
for section in NAME SYNOPSIS DESCRIPTION MOUSE KEYS FILES; do
    zcat "$page" | grep -qx "\.SH $section" || fail "manual page has no $section section"
done

doc=$prefix/share/doc/fusefield
changelog=$(mktemp)
trap 'rm -f "$changelog"' EXIT
zcat "$doc/changelog.gz" >"$changelog"
got=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$got" = "$version" ] || fail "latest changelog entry is $got, the program is $version"
got=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
[ "$got" = "$date" ] || fail "latest changelog entry is dated $got, the release $date"

head -n 1 "$doc/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
exit $failed
