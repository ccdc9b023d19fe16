#!/usr/bin/env bash
# Installs everything, builds, installs the tree into ./dist and runs the main job:
# the configurator against a simulated valve, or the command-line walkthrough without a display.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build Release
cmake --install build --prefix "$PWD/dist" >/dev/null
exec ./scripts/main-job.sh "$PWD/dist"
