#!/usr/bin/env bash
# Proves the README's two commands on a fresh minimal Debian 12, 13 or testing. It makes a root
# with mmdebstrap, gives it this machine's sources of the Debian archive (for that release) and
# a user with sudo, and clones the committed HEAD of this checkout into it. Every README line is
# typed as its reader types it: the user's in the user's login shell (su -, so no LANG or LC_*
# unless the release sets one, and the umask that the release's login gives), root's in root's.
# In that root the user runs the README's test command, then the README's run command until the
# game's window is mapped on an X server started there, then the README's Install section: the
# install by hand, the package, and the install's removal. A second fresh root, a copy of the
# first taken before anything ran in it, runs the run command alone, twice, so that what the
# game needs is shown to be enough on its own and a second run to start at once; then root
# follows the Install section there, without sudo, in a clone of its own, and the package root
# built is compared with the user's: built in two folders, at two times, under two umasks, the
# two must be the same bytes.
# Usage: tools/fresh_machine.sh 12|13|testing   (or bookworm|trixie; as root, or through sudo;
#   reaches the package mirror)
set -euo pipefail

# Bounds on waiting for the game's window: a first run installs and builds first.
first_window_seconds=1800
second_window_seconds=60
user=player

say() { printf 'fresh-machine: %s\n' "$*"; }
fail() {
    printf 'fresh-machine: FAILED: %s\n' "$*" >&2
    exit 1
}

case ${1:-} in
    12 | bookworm) release=12 suite=bookworm ;;
    13 | trixie) release=13 suite=trixie ;;
    testing) release=testing suite=testing ;;
    *) echo "usage: $0 12|13|testing   (Debian 12 bookworm, 13 trixie, or testing)" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || fail "making a root and mounting into it needs root or sudo"
    exec sudo -- bash "$0" "$@"
fi

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# Through sudo, the checkout belongs to another user than the one reading it.
source_git() { git -c safe.directory="$source_dir" -C "$source_dir" "$@"; }
head=$(source_git rev-parse HEAD)
changes=$(source_git status --porcelain --untracked-files=no)
[ -z "$changes" ] || say "note: proving the committed HEAD ${head:0:12}; uncommitted changes are left out"

# The README opens with its two commands in one block: the run command, then the test command.
commands=()
in_block=false
while IFS= read -r line; do
    if [[ $line == '```'* ]]; then
        $in_block && break
        in_block=true
    elif $in_block && [ -n "$line" ]; then
        commands+=("$line")
    fi
done <"$source_dir/README.md"
[ ${#commands[@]} -eq 2 ] ||
    fail "the README's first code block holds ${#commands[@]} commands, not the run and the test command"
run_command=${commands[0]}
test_command=${commands[1]}
say "the README's run command: $run_command"
say "the README's test command: $test_command"

# The README's Install section: its blocks, in order the install by hand, its removal, and the
# package (built, installed and removed).
install_blocks=()
section=false block=""
while IFS= read -r line; do
    if [[ $line == '## '* ]]; then
        $section && break
        [ "$line" != "## Install" ] || section=true
    elif $section && [[ $line == '```'* ]]; then
        if [ -n "$block" ]; then
            install_blocks+=("$block")
            block=""
        else
            block=$'set -euo pipefail\n'
        fi
    elif $section && [ -n "$block" ]; then
        block+="$line"$'\n'
    fi
done <"$source_dir/README.md"
[ ${#install_blocks[@]} -eq 3 ] ||
    fail "the README's Install section holds ${#install_blocks[@]} blocks, not install, removal and package"

if ! command -v mmdebstrap >/dev/null; then
    say "installing mmdebstrap"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends mmdebstrap
fi

# Not under /tmp, which the roots share.
work=$(mktemp -d "/var/tmp/fusefield-fresh-$suite.XXXXXX")
full=$work/full # the test command, then the run command
game=$work/game # the run command alone
mounts=()       # mount points, in the order they were made
started_groups=() # process groups this script started

# Everything still running inside one of the roots was started from here; such a process is
# found by its root directory and stopped by its id.
stop_processes_in() { # root
    local signal pid link
    for signal in TERM KILL; do
        for link in /proc/[0-9]*/root; do
            pid=${link#/proc/}
            pid=${pid%/root}
            [ "$(readlink "$link" 2>/dev/null)" = "$1" ] && kill -s "$signal" "$pid" 2>/dev/null
        done
        [ $signal = KILL ] || sleep 2
    done
}

cleanup() {
    local status=$? group i left
    set +e
    trap - EXIT INT TERM HUP
    for group in "${started_groups[@]}"; do
        kill -TERM -- "-$group" 2>/dev/null
    done
    for _ in $(seq 10); do
        left=""
        for group in "${started_groups[@]}"; do
            if kill -0 -- "-$group" 2>/dev/null; then left=$group; fi
        done
        [ -n "$left" ] || break
        sleep 1
    done
    for group in "${started_groups[@]}"; do
        kill -KILL -- "-$group" 2>/dev/null
        wait "$group" 2>/dev/null
    done
    stop_processes_in "$full"
    stop_processes_in "$game"
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2>/dev/null || umount --lazy "${mounts[i]}" ||
            say "could not unmount ${mounts[i]}"
    done
    # Removing the roots while /dev or /tmp is still bound inside would empty the machine's.
    left=$(awk -v w="$work/" 'index($5, w) == 1 { print $5 }' /proc/self/mountinfo)
    if [ -n "$left" ]; then
        say "left $work in place, still mounted: $left"
        [ "$status" -ne 0 ] || status=1
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'printf "fresh-machine: FAILED: line %s: %s\n" "$LINENO" "$BASH_COMMAND" >&2' ERR
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

started=$SECONDS
elapsed() { echo "$((SECONDS - started)) s"; }

say "making a minimal Debian $release ($suite) root in $full (under a minute)"
# testing's Release files may be past their Valid-Until on a mirror that lags.
aptopts=()
[ "$suite" != testing ] || aptopts=(--aptopt 'Acquire::Check-Valid-Until "false"')
mmdebstrap --variant=minbase "${aptopts[@]}" --include=git,ca-certificates,sudo "$suite" "$full" ||
    fail "mmdebstrap could not make the root"
[ "$suite" != testing ] ||
    echo 'Acquire::Check-Valid-Until "false";' >"$full/etc/apt/apt.conf.d/90fresh-machine-valid"

say "giving it this machine's sources of the Debian archive, a user '$user' with sudo, and" \
    "the project at ${head:0:12}"
rm -f "$full/etc/apt/sources.list"
rm -rf "$full/etc/apt/sources.list.d"
mkdir -p "$full/etc/apt/sources.list.d"
sources=()
# This machine's release is named by the codename in its own os-release; the root's sources
# name the root's release instead (its -updates and -security suites with it). A fresh Debian
# knows the Debian archive alone: sources of other archives stay out (their suites are named
# for releases of their own).
host_suite=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release 2>/dev/null || true)
archive='/debian(-security)?/?([[:space:]]|$)'
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if [[ $f == *.sources ]]; then
        debian=$(awk -v RS= -v ORS='\n\n' -v archive="$archive" \
            '$0 ~ ("URIs:[^\n]*" archive) && !/Enabled: *no/' "$f")
    else
        debian=$(grep -E "^[[:space:]]*deb(-src)?[[:space:]].*$archive" "$f" || true)
    fi
    [ -n "$debian" ] || continue
    sources+=("$f")
    if [ -n "$host_suite" ]; then
        # shellcheck disable=SC2001 # a whole word only
        sed "s/\b$host_suite\b/$suite/g" <<<"$debian" >"$full$f"
    else
        cat <<<"$debian" >"$full$f"
    fi
done
[ ${#sources[@]} -gt 0 ] || fail "this machine has no sources of the Debian archive to give the root"
# The keys the sources are signed with, where the root has not got them.
keys=$(sed -n 's/^[[:space:]]*Signed-By:[[:space:]]*\(\/.*\)$/\1/p; s/.*signed-by=\([^] ]*\).*/\1/p' \
    "${sources[@]}")
for key in $keys; do
    if [ -f "$key" ] && [ ! -e "$full$key" ]; then
        mkdir -p "$(dirname "$full$key")"
        cp "$key" "$full$key"
    fi
done
[ ! -d /etc/apt/trusted.gpg.d ] || cp -rn /etc/apt/trusted.gpg.d/. "$full/etc/apt/trusted.gpg.d/"
# The settings that say how to reach those sources (proxies, validity of snapshot indexes,
# indexes to fetch): files made only of single Acquire:: lines. Others (hooks, for instance)
# belong to this machine's own packages.
for f in /etc/apt/apt.conf.d/*; do
    [ -f "$f" ] || continue
    settings=$(sed -e 's#//.*##' -e 's/#.*//' -e '/^[[:space:]]*$/d' "$f")
    [ -n "$settings" ] || continue
    other=$(grep -Ev '^[[:space:]]*Acquire::[^{}]*;[[:space:]]*$' <<<"$settings" || true)
    [ -n "$other" ] || cp "$f" "$full/etc/apt/apt.conf.d/"
done
for f in /etc/resolv.conf /etc/hosts; do
    if [ -f "$f" ]; then cp -L "$f" "$full$f"; fi
done
chroot "$full" useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL) NOPASSWD:ALL" >"$full/etc/sudoers.d/$user"
chmod 0440 "$full/etc/sudoers.d/$user"
home=/home/$user
git -c safe.directory="$source_dir" -c safe.directory="$source_dir/.git" clone -q --no-hardlinks \
    "$source_dir" "$full$home/fusefield"
git -C "$full$home/fusefield" checkout -q --detach "$head"
chroot "$full" chown -R "$user:$user" "$home"

say "copying the root to $game, for the run command alone"
cp -a "$full" "$game"

# X servers name their sockets in one namespace for the whole machine, and choose a free
# display by the lock files in /tmp; so the roots share this machine's /tmp, and a server in a
# root never takes a display that one outside (or in the other root) already has.
mount_root() { # root
    local m
    for m in /proc /sys /dev /dev/pts /tmp; do
        mount --bind "$m" "$1$m" || fail "could not bind $m into $1"
        mounts+=("$1$m")
    done
}

# Runs a command line in the project's folder of a root, in the login shell of the user (or of
# the account named fourth: root), in the background and in a process group of its own; sets
# $job to its id. The login shell gets the environment and the umask that the release's login
# gives, and from outside only CI's own variables and the X display when there is one. It runs
# in a process namespace of its own, as on a machine of its own: a screen reader that the same
# user runs elsewhere on this machine would keep the suite's from starting, and in a chroot the
# suite cannot make such a namespace itself.
in_root() { # root display command-line [account]
    local root=$1 display=$2 line=$3 account=${4:-$user}
    setsid unshare --pid --fork --mount-proc="$root/proc" \
        chroot "$root" env -i TERM=dumb ${CI:+CI="$CI"} \
        ${FUSEFIELD_FUZZ_SECONDS:+FUSEFIELD_FUZZ_SECONDS="$FUSEFIELD_FUZZ_SECONDS"} \
        ${display:+DISPLAY="$display"} \
        su - "$account" --whitelist-environment=CI,FUSEFIELD_FUZZ_SECONDS,DISPLAY \
        -c "cd ~/fusefield && $line" </dev/null &
    job=$!
    started_groups+=("$job")
}

finish() { # job
    local status=0
    wait "$1" || status=$?
    return "$status"
}

# Starts the README's run command in a root and waits until the game's window is mapped on the
# X server; the command is then stopped. $1 root, $2 bound in seconds, $3 what this run is.
show_window() { # root bound what [account]
    local root=$1 bound=$2 what=$3 account=${4:-$user} begun=$SECONDS windows status
    say "$what: $run_command (the window must be mapped within $bound s)"
    in_root "$root" "$display" "$run_command" "$account"
    local run=$job
    while :; do
        windows=$(chroot --userspec="$user:$user" "$full" env -i DISPLAY="$display" \
            xdotool search --onlyvisible --name '^Fusefield$' 2>/dev/null) || windows=""
        [ -z "$windows" ] || break
        if ! kill -0 "$run" 2>/dev/null; then
            status=0
            wait "$run" || status=$?
            fail "$what: the run command ended (exit $status) before the game's window was mapped"
        fi
        [ $((SECONDS - begun)) -lt "$bound" ] ||
            fail "$what: no window titled 'Fusefield' mapped within $bound s"
        sleep 1
    done
    say "$what: the game's window is mapped, $((SECONDS - begun)) s after the run command started"
    kill -TERM -- "-$run"
    wait "$run" 2>/dev/null || true
}

mount_root "$full"
# shellcheck disable=SC2016 # expanded in the login shell
in_root "$full" "" 'echo "umask $(umask), LANG=${LANG-(unset)}, LC_ALL=${LC_ALL-(unset)}"' \
    >"$work/shell"
finish "$job" || fail "the user's login shell did not run"
say "the user's login shell in the fresh root: $(cat "$work/shell")"
say "running the README's test command in the fresh root as '$user': it installs, builds and" \
    "tests everything (about 13 min on two cores)"
test_begun=$SECONDS
in_root "$full" "" "$test_command"
# A failed test command (the set-up's packages were there) does not stop the rest: the run
# command and the Install section are proved all the same, and the end fails.
test_status=0
finish "$job" || test_status=$?
if [ "$test_status" -ne 0 ]; then
    say "the README's test command FAILED in the fresh root (exit $test_status) after" \
        "$((SECONDS - test_begun)) s; going on with the rest"
else
    say "the README's test command passed in the fresh root in $((SECONDS - test_begun)) s"
fi
say "its build folders: $(cd "$full$home/fusefield/build" && du -s --block-size=1M -- * |
    awk '{ printf "%s%s %s MB", (NR > 1 ? ", " : ""), $2, $1; total += $1 }
         END { printf " (%s MB in all)", total }')"

say "starting an X server in the fresh root"
rm -f "$full$home/display"
setsid chroot --userspec="$user:$user" "$full" Xvfb -displayfd 3 -screen 0 1280x1024x24 \
    -nolisten tcp -noreset 3>"$full$home/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
started_groups+=("$xvfb")
for _ in $(seq 30); do
    display=$(cat "$full$home/display")
    [ -z "$display" ] || break
    kill -0 "$xvfb" 2>/dev/null || fail "the X server did not start: $(cat "$work/xvfb.log")"
    sleep 1
done
[ -n "$display" ] || fail "the X server did not start within 30 s"
display=:$display
say "X server on $display"

show_window "$full" "$first_window_seconds" "the run command after the test command"

# The Install section as the user follows it: the install by hand, then the package built,
# installed and removed, then the install's removal, which leaves /usr/local as it was.
run_block() { # what, block [root account]
    local root=${3:-$full} account=${4:-$user}
    say "the README's $1, as '$account':"
    local lines=${2#*$'\n'}
    lines=${lines%$'\n'}
    printf '    %s\n' "${lines//$'\n'/$'\n'    }"
    in_root "$root" "" "$2" "$account"
    finish "$job" || fail "the README's $1 failed as '$account' (exit $?)"
}
# apt asks before it removes a package; the user at a terminal answers yes, as this does.
echo 'APT::Get::Assume-Yes "true";' >"$full/etc/apt/apt.conf.d/90fresh-machine-yes"
local_before=$(find "$full/usr/local" | sort)
run_block "install by hand" "${install_blocks[0]}"
[ -x "$full/usr/local/games/fusefield" ] || fail "the install by hand put no /usr/local/games/fusefield"
run_block "package" "${install_blocks[2]}"
[ ! -e "$full/usr/games/fusefield" ] || fail "the package's removal left /usr/games/fusefield"
run_block "removal of the install by hand" "${install_blocks[1]}"
local_after=$(find "$full/usr/local" | sort)
[ "$local_before" = "$local_after" ] ||
    fail "the removal left /usr/local otherwise than it was: $(diff <(echo "$local_before") \
        <(echo "$local_after") | sed "s|$full||")"
say "the README's Install section works as '$user' and leaves /usr/local as it was;" \
    "build/default takes $(du -s --block-size=1M "$full$home/fusefield/build/default" | cut -f 1) MB"

mount_root "$game"
show_window "$game" "$first_window_seconds" "the run command alone on a fresh root"
show_window "$game" "$second_window_seconds" "the run command a second time"
# It installed the game's packages and built the game alone.
for p in xvfb clang xdotool; do
    # shellcheck disable=SC2016 # the format is dpkg-query's, not the shell's
    status=$(chroot "$game" dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null) || status=""
    [[ ${status:1:1} != i ]] || fail "the run command installed $p, which only the tests need"
done
[ ! -e "$game$home/fusefield/build/ci" ] || fail "the run command made build/ci"
built=$(find "$game$home/fusefield/build/default" -type f -name fusefield_bench)
[ -z "$built" ] || fail "the run command built the benchmark, not the game alone"

# Root follows the README as it tells root to, in root's login shell and a clone of root's own:
# the run command, then the Install section's lines without sudo.
git -c safe.directory="$source_dir" -c safe.directory="$source_dir/.git" clone -q --no-hardlinks \
    "$source_dir" "$game/root/fusefield"
git -C "$game/root/fusefield" checkout -q --detach "$head"
echo 'APT::Get::Assume-Yes "true";' >"$game/etc/apt/apt.conf.d/90fresh-machine-yes"
# shellcheck disable=SC2016 # expanded in the login shell
in_root "$game" "" 'echo "umask $(umask), LANG=${LANG-(unset)}"' root >"$work/root-shell"
finish "$job" || fail "root's login shell did not run"
say "root's login shell in the second root: $(cat "$work/root-shell")"
show_window "$game" "$first_window_seconds" "root's run command" root
local_before=$(find "$game/usr/local" | sort)
run_block "install by hand" "${install_blocks[0]//sudo /}" "$game" root
[ -x "$game/usr/local/games/fusefield" ] || fail "root's install by hand put no /usr/local/games/fusefield"
run_block "package" "${install_blocks[2]//sudo /}" "$game" root
[ ! -e "$game/usr/games/fusefield" ] || fail "the package's removal by root left /usr/games/fusefield"
run_block "removal of the install by hand" "${install_blocks[1]//sudo /}" "$game" root
local_after=$(find "$game/usr/local" | sort)
[ "$local_before" = "$local_after" ] ||
    fail "root's removal left /usr/local otherwise than it was: $(diff <(echo "$local_before") \
        <(echo "$local_after") | sed "s|$game||")"
say "the README's Install section works as root too"

# The same package, built by two accounts in two folders at two times under their umasks.
user_package=$(find "$full$home/fusefield/build/default" -maxdepth 1 -name 'fusefield_*.deb')
root_package=$(find "$game/root/fusefield/build/default" -maxdepth 1 -name 'fusefield_*.deb')
if [ -z "$user_package" ] || [ -z "$root_package" ]; then
    fail "a package to compare is missing"
fi
if ! cmp -s "$user_package" "$root_package"; then
    fail "the package differs between the user's build and root's: $(cmp "$user_package" \
        "$root_package" 2>&1 | head -n 1)"
fi
say "the package is bit-identical whether the user or root built it:" \
    "$(sha256sum "$user_package" | cut -c 1-16)... ($(stat -c %s "$user_package") bytes)"

[ "$test_status" -eq 0 ] ||
    fail "the README's test command failed in the fresh root (exit $test_status); all else passed," \
        "in $(elapsed)"
say "passed in $(elapsed): both README commands work on a fresh Debian $release ($suite)"
