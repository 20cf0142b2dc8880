#!/usr/bin/env bash
# Runs the given command on a virtual X display of 1024 x 600 pixels under a real window
# manager (openbox), as on a small notebook screen: the window gets a title bar and frame, and
# the window manager places it.   usage: under-window-manager.sh COMMAND [ARGS...]
set -euo pipefail
command -v openbox >/dev/null || { echo "openbox is missing: run scripts/install-deps" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export RABINEKU_WINDOW_MANAGER=openbox
exec xvfb-run -a -s "-screen 0 1024x600x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null || true" EXIT
  # The window manager is ready once it announces itself on the root window.
  for _ in $(seq 1 80); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.25
  done
  "$@"
' under-window-manager "$@"
