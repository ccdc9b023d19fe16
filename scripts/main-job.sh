#!/usr/bin/env bash
# main-job.sh <root>: the main job of an installed tree.
# With a display: starts a simulated "Nemorak 3" valve (address 1, tag FV-101) on a
# pseudo-terminal, maps port COM1: of the network tree to it, and runs the configurator; the
# simulator stops when the configurator closes. Without a display: the command-line walkthrough.
set -euo pipefail
root=$1
cd "$root/Bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the command-line walkthrough instead of the configurator."
  exec ./pellorin-cli walkthrough
fi

link="$root/User/simulated-valve"
log="$root/User/nemorak-sim.log"
./nemorak-sim --model "Nemorak 3" --address 1 --tag FV-101 --pty-link "$link" </dev/null >"$log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q '^READY' "$log" 2>/dev/null && break
  kill -0 "$sim" 2>/dev/null || { echo "nemorak-sim did not start:"; cat "$log"; exit 1; }
  sleep 0.1
done
./pellorin-cli network-demo --device "$link" --port 1
echo "Simulated valve FV-101 (Nemorak 3, address 1) is on COM1: ($link)."
echo "Log in as Administrator, then on the Network page search COM1: or install the device, and connect."
./PellorinXP
