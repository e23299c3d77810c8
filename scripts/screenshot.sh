#!/usr/bin/env bash
# Takes the README's screenshot: starts the program under a virtual X server, opens
# the shipped database, trains for a few seconds, stops, and captures the window
# into docs/screenshot.png. Needs the program built (scripts/start.sh or test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for p in xvfb xdotool imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${need[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

program=build/src/ui/szamjegy
[ -x "$program" ] || cmake --build build --target szamjegy

export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1

"$program" >/dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name 'Számjegy felismerés' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "The window did not appear." >&2; exit 1; }

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

xdotool windowfocus --sync "$window"
xdotool key ctrl+o
sleep 1
xdotool type --delay 2 "$PWD/data/optdigits-7x6.dcd"
xdotool key Return
sleep 1
click 200 200       # the first click on the network view replaces the start-up picture
click 56 30         # start training
sleep "${TRAIN_SECONDS:-8}"
click 80 30         # stop
sleep 2
click 220 30        # next sample, so the view shows a trained digit
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "docs/screenshot.png"
