#!/usr/bin/env bash
# lintian finds no error and no warning in the package; every tag it shows is printed.
# Usage: lintian.sh PACKAGE_DIR
set -euo pipefail
debs=("$1"/fusefield_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $1"; exit 1; }
failed=0

# lintian runs appstreamcli validate-tree on the package's files and reports only that it
# failed, not why; so that one tag is left to the same validation here, which accepts exactly
# the findings appstream.sh names, each with its reason.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
bash "$(dirname "$0")/appstream.sh" validate-tree "$root" || failed=1

# Info and pedantic tags are shown for the reader; only errors and warnings fail.
report=$(lintian --fail-on none --display-info --pedantic "${debs[@]}" 2>&1) ||
    { echo "$report"; echo "FAIL: lintian did not finish"; exit 1; }
echo "$report"
if grep -E '^[EW]: ' <<<"$report" | grep -qvE '^[EW]: [^ ]+: appstream-metadata-validation-failed( |$)'
then
    echo "FAIL: lintian finds errors or warnings"
    failed=1
fi
exit $failed
