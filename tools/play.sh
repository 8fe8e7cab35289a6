#!/usr/bin/env bash
# Sets everything up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh default
exec build/default/fusefield
