#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program opens a window: without a display there is nothing to build it for.
# (The program itself also tells an X server that cannot be reached.)
case "${QT_QPA_PLATFORM:-}" in
'' | xcb* | wayland*)
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'TEXT'
Nem található grafikus kijelző: sem a DISPLAY, sem a WAYLAND_DISPLAY környezeti változó nincs beállítva.
A program ablakban fut: indítsa asztali munkamenetből, távoli gépen „ssh -X” kapcsolaton át,
vagy kijelző nélküli kipróbáláshoz így: xvfb-run bash scripts/start.sh

No graphical display was found: neither DISPLAY nor WAYLAND_DISPLAY is set.
The program runs in a window: start it from a desktop session, over "ssh -X" from a remote
machine, or for a headless try as: xvfb-run bash scripts/start.sh
TEXT
    exit 1
  fi
  ;;
esac
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target szamjegy
exec build/src/ui/szamjegy "$@"
