#!/usr/bin/env bash
# Starts the program on the shipped data under a virtual X display, finds its main window by
# its caption and writes a PNG of it.   usage: screenshot.sh RUNTIME_DIR OUT.png
set -euo pipefail
runtime=$1
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$runtime"/. "$work"/
rm -f "$work"/F_chiku.ini "$work"/dat/.rabineku.lock
cd "$work"
# A private runtime folder of its own: its own instance lock, whatever else runs here.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu RABINEKU_MESSAGES_TO_STDERR=1
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  ./rabineku 2>program.log &
  pid=$!
  id=""
  for _ in $(seq 1 80); do
    id=$(xwininfo -name "ラビネク" 2>/dev/null | awk "/Window id:/ {print \$4}") || true
    [ -n "$id" ] && break
    sleep 0.25
  done
  if [ -z "$id" ]; then echo "no window captioned ラビネク" >&2; cat program.log >&2; kill $pid; exit 1; fi
  sleep 3   # let the tabs and the browser paint
  import -window "$id" "$0"
  kill $pid
' "$out"
test -s "$out"
echo "wrote $out"
