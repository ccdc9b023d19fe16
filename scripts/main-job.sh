#!/usr/bin/env bash
# main-job.sh <root>: runs the configurator from <root>/Bin, or, on a machine without a display,
# the command-line walkthrough.
set -euo pipefail
root=$1
cd "$root/Bin"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./PellorinXP
fi
echo "No display found: running the command-line walkthrough instead of the configurator."
exec ./pellorin-cli layout
