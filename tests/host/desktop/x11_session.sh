#!/bin/sh
# Runs a command in a desktop of its own: an X server (Xvfb) whose windows openbox manages, so the active
# window is kept in _NET_ACTIVE_WINDOW as on a real desktop, and a session bus of its own (the bus
# configuration is the first argument). Exits 77, which CTest takes as a skip, where either is missing.
set -u
config=$1
shift
for tool in Xvfb openbox dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
scratch=$(mktemp -d)
trap 'kill $wm $server 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT INT TERM
# -noreset: a server that resets when its last client leaves refuses connections for a moment, and the
# probes below are often that last client while openbox is still on its way in.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
wm=
tries=0
until [ -s "$scratch/display" ]; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && { cat "$scratch/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
DISPLAY=:$(head -n1 "$scratch/display")
export DISPLAY
# openbox with no user configuration, so nothing of the machine's desktop comes along.
# A window manager that gave up at once (a busy machine) is started again, a few times.
start_wm() {
  HOME=$scratch XDG_CONFIG_HOME=$scratch openbox --sm-disable >>"$scratch/openbox.log" 2>&1 &
  wm=$!
}
start_wm
starts=1
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if ! kill -0 "$wm" 2>/dev/null && [ $starts -lt 5 ]; then
    starts=$((starts + 1))
    sleep 0.2
    start_wm
  fi
  [ $tries -gt 200 ] && { cat "$scratch/xvfb.log" "$scratch/openbox.log"; echo "openbox did not start"; exit 1; }
  sleep 0.1
done
dbus-run-session --config-file="$config" -- "$@"
