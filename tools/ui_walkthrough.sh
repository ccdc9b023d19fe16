#!/usr/bin/env bash
# ui_walkthrough.sh [build-dir] [out-dir]: the configurator and Diagnostics as a user meets them.
#
# Installs the build into <out-dir>/dist, starts a virtual display (Xvfb) with a window manager
# (openbox), a simulated "Nemorak 3" valve (nemorak-sim, address 1, tag FV-101) on a
# pseudo-terminal mapped to COM1:, and drives PellorinXP and Diagnostics with xdotool through the
# main paths: log in, search, install, connect, health, monitor and its views, PID and positioner
# tuning, configuration files, calibration list and wizards, Files/Print preview, properties,
# application log, help, user accounts; then Diagnostics with recordings of the simulated valve
# (valve baseline, friction, process, logs, print preview). After each step it saves a picture of
# the screen to <out-dir>/NN-step.png: look at them.
#
# The clicks are positions in the main window (brought to 1024 x 720 at start): after a change of layout,
# look at the pictures and correct the positions below. Not part of test.sh: it needs a display
# server and a person (or an agent) to look at the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-/tmp/ui-walkthrough}")
./scripts/install-deps.sh --walkthrough >/dev/null

rm -rf "$out"
mkdir -p "$out"
cmake --install "$build" --prefix "$out/dist" >/dev/null
bin="$out/dist/Bin"
user="$out/dist/User"

# A free display number.
display=57
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
sleep 1

step=0
note() { echo "[$(date +%T)] $*" | tee -a "$out/steps.txt"; }
# shot NAME: the whole screen (dialogs and both programs) after the last step.
shot() {
  step=$((step + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$out" "$step" "$1")
  import -window root "$file"
  note "picture $file"
}
# The client area of the largest window whose title matches: "x y width height" (Qt keeps
# small helper windows with the same title).
geometry() {
  local id best="0 0 0 0" area=0 g
  for id in $(xdotool search --onlyvisible --name "$1"); do
    g=$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    read -r _ _ w h <<<"$g"
    if ((w * h > area)); then area=$((w * h)); best=$g; fi
  done
  echo "$best"
}
# click TITLE X Y: a click at X,Y of the window's client area; a negative X counts from its
# right edge, a negative Y from its bottom, "=N" is N below its middle.
click() {
  local gx gy gw gh x y
  read -r gx gy gw gh < <(geometry "$1")
  x=$2; y=$3
  ((x < 0)) && x=$((gw + x))
  if [[ $y == =* ]]; then y=$((gh / 2 + ${y#=})); elif ((y < 0)); then y=$((gh + y)); fi
  echo "  click $x,$y in $gw x $gh at $gx,$gy" >>"$out/steps.txt"
  xdotool mousemove $((gx + x)) $((gy + y)) click 1
  sleep "${4:-0.6}"
}
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
typed() { xdotool type --delay 60 "$1"; sleep 0.3; }
wait_window() {
  for _ in $(seq 1 100); do xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
  note "no window '$1'"
  return 1
}

main='^Pellorin XP$'
# Feature bar (x 86 in the main window): page headers and the buttons of each page.
page_security=41; page_network=65; page_device=89; page_analysis=113
b1=168; b2=195; b3=222; b4=249; b5=276; b6=303; b7=330; b_connect=398; b_disconnect=425

# --- the simulated valve and the configurator
link="$user/simulated-valve"
(cd "$bin" && ./nemorak-sim --model "Nemorak 3" --address 1 --tag FV-101 --pty-link "$link" --fast-cal \
  </dev/null >"$out/nemorak-sim.log" 2>&1) &
pids+=($!)
for _ in $(seq 1 100); do grep -q '^READY' "$out/nemorak-sim.log" 2>/dev/null && break; sleep 0.1; done
(cd "$bin" && ./pellorin-cli network-demo --device "$link" --port 1) | tee -a "$out/steps.txt"
(cd "$bin" && exec ./PellorinXP >"$out/PellorinXP.log" 2>&1) &
pids+=($!)
wait_window "$main"
sleep 2
# The clicks below are positions in a 1024 x 720 window; the configurator opens larger on a large
# screen, so the window is brought to that size and to the screen's corner first.
for id in $(xdotool search --onlyvisible --name "$main"); do
  xdotool windowsize "$id" 1024 720 windowmove "$id" 0 0 2>/dev/null || true
done
sleep 1
shot start

note "log in as Administrator"
click "$main" 660 108 0.5   # the user name list opens
click "$main" 660 110 0.4   # Administrator
click "$main" 660 136 0.3
typed p
keys Return
sleep 0.8
shot default-password-question
keys Escape                 # No: keep the password for this walkthrough
shot logged-in

note "Network page: search addresses 1 to 2 of COM1:, install the device found"
click "$main" 86 $page_network
click "$main" 211 45        # COM1:
click "$main" 86 344        # Search
shot search-panel
click "$main" 332 -75 0.3   # Last
keys ctrl+a
typed 2
click "$main" 560 -75 4     # Start
shot search-done
click "$main" 963 -75       # X
click "$main" 287 75        # the device found (the search opened COM1: out; it is under "Properties")
click "$main" 86 317 2      # Install
shot installed

note "Field Device page: connect"
click "$main" 86 $page_device
click "$main" 252 87        # FV-101
click "$main" 86 $b_connect 4
shot connected

note "Check Health"
click "$main" 86 $b1 2
shot health
click "$main" -26 48        # X

note "Monitor Operation and its views"
click "$main" 86 $b2 3
shot monitor-process
for view in controller:430 actuator:517 registers:603; do
  # the view bar stays under the meters whatever view is shown
  click "$main" "${view#*:}" 357 2
  shot "monitor-${view%%:*}"
done
click "$main" 886 438 1.5   # "..." of register 1: the register chooser
shot register-chooser
keys Escape
click "$main" -26 48

note "Tune PID Loop"
click "$main" 86 $b3 4
shot tune-pid
click "$main" -26 48

note "Tune Positioner: the warning, then Yes"
click "$main" 86 $b4 2
shot tune-positioner-question
click "$main" 591 =68 3     # Yes (centred in the work area)
shot tune-positioner
click "$main" -26 48 1.5

note "Configure Nemorak: the configuration is read, then the files screen"
click "$main" 86 $b5 8
shot configuration-files
click "$main" 326 -113 1    # Advanced
click "$main" 238 143 1.5   # AGA8
shot aga8
click "$main" -26 48

note "Calibrate: list, actuator (movement warning), analog input 1, thermocouple"
click "$main" 86 $b7 2
shot calibration
click "$main" 233 105 1     # Actuator
shot movement-warning
keys Return                 # Confirm
sleep 1.5
shot actuator-calibration
click "$main" 256 133 2     # Analog Input #1
shot analog-input-1
click "$main" 237 329 1     # Advanced
click "$main" 250 105 2     # Thermocouple
shot thermocouple
click "$main" -26 48

note "Files / Print: the report choice and the preview"
keys ctrl+p
sleep 1
shot report-choice
keys Return
sleep 3
shot report-preview
keys Escape
sleep 0.5

note "Pellorin menu: application log and properties; Help: topics and about"
keys alt+p
keys a
sleep 1
shot application-log
keys Escape alt+F4
sleep 0.5
keys alt+p
keys p
sleep 1
shot properties
keys alt+F4
keys alt+h
keys Return
sleep 1.5
shot help-contents
keys alt+F4
keys F1
sleep 1.5
shot help-f1
keys alt+F4

note "User Accounts and the add dialog"
click "$main" 86 $page_security
click "$main" 86 193 1
shot user-accounts
click "$main" 226 -65 1     # Add...
shot add-user
keys Escape

note "Analysis: Diagnostics from the configurator, its Help and the signature panel"
"$build/bin/help_screenshots" --data "$out/dist" --samples "$user/FV-101"
diag='^Analysis$'
click "$main" 86 $page_analysis
click "$main" 86 139 3      # Signatures and Logs
wait_window "$diag" || true
sleep 1
shot diagnostics
click "$diag" 129 42 1.5    # Help
shot diagnostics-help
keys alt+F4
click "$diag" 91 125 1.5    # Standard
shot signature-panel
keys alt+F4
sleep 1

note "Diagnostics with files given on its command line: a ramp signature, its printed report, an event log"
(cd "$bin" && exec ./Diagnostics "$user/FV-101/ramp.ana" >"$out/Diagnostics.log" 2>&1) &
pids+=($!)
wait_window "$diag" || true
sleep 2
shot valve-baseline
click "$diag" 73 42 3       # Print
shot valve-report-preview
keys Escape
sleep 0.5
keys alt+F4
sleep 1
(cd "$bin" && exec ./Diagnostics "$user/FV-101/events.evt" >>"$out/Diagnostics.log" 2>&1) &
pids+=($!)
wait_window "$diag" || true
sleep 2
shot event-log
keys alt+F4

note "done; pictures in $out"
