#!/usr/bin/env bash
# The map tab after a calculation on the shipped data, without network, under a virtual X
# display, as a PNG to look at.   usage: screenshot.sh TEST_MAP_BINARY OUT.png
set -euo pipefail
binary=$(realpath "$1")
out=$(realpath -m "$2")
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export RABINEKU_MAP_SCREENSHOT="$out"
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" "$binary" --gtest_filter=ResultMap.TheDrawnMapShowsTheRankColours
test -s "$out"
echo "wrote $out"
