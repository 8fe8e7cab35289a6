#!/usr/bin/env bash
# Runs appstreamcli's validator on the metainfo (validate FILE) or on a whole installed tree
# (validate-tree DIR, as lintian does) and passes when it passes, or when the only findings it
# fails on are the accepted ones below. Prints the validator's report.
# Usage: appstream.sh validate|validate-tree PATH
set -euo pipefail
command=$1 path=$2

# Findings accepted, each with its reason; any other warning or error fails.
#   url-homepage-missing: the project has no web page of its own, and an address that leads
#   nowhere would be worse than none. appstreamcli 1.0 warns of it; 0.16 does not.
accepted="url-homepage-missing"

report=$(appstreamcli "$command" --no-net --format=yaml "$path" 2>&1) && status=0 || status=$?
echo "$report"
# appstreamcli up to 1.1 writes its YAML in block style ("- tag: x", "  severity: warning"),
# 1.2 in flow style ('"tag": "x",'): each line is read as "key: value" without the dashes,
# quotes and commas around.
fields=$(sed -E 's/^[[:space:]-]*//; s/"//g; s/,$//' <<<"$report")
grep -qx 'Passed: yes' <<<"$fields" && [ "$status" -eq 0 ] && exit 0
grep -qx 'Passed: no' <<<"$fields" || { echo "FAIL: appstreamcli gave no verdict"; exit 1; }

# The tags of the findings of error and warning severity, one a line.
failing=$(awk '/^tag: / { tag = $2 }
               /^severity: (error|warning)$/ { print tag }' <<<"$fields" | sort -u)
[ -n "$failing" ] || { echo "FAIL: validation failed, with no finding to say why"; exit 1; }
failed=0
while IFS= read -r tag; do
    if [[ " $accepted " == *" $tag "* ]]; then
        echo "accepted: $tag"
    else
        echo "FAIL: appstreamcli $command finds $tag in $path"
        failed=1
    fi
done <<<"$failing"
exit $failed
