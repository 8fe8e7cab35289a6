#!/usr/bin/env bash
# Installs what the game needs, builds the game alone in build/default and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh game
# The tests need more packages than the game to be configured, so a first configure leaves them
# out; a build folder configured with them before is kept as it is.
if [ ! -f build/default/CMakeCache.txt ]; then
    echo "play: configuring build/default"
    cmake --preset default -DBUILD_TESTING=OFF >/dev/null
fi
if [ -x build/default/app/fusefield ]; then
    echo "play: bringing the game in build/default up to date"
else
    echo "play: building the game in build/default (under a minute on two cores, the first time)"
fi
cmake --build --preset default --target fusefield
echo "play: starting build/default/app/fusefield"
exec build/default/app/fusefield
