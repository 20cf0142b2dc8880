#!/usr/bin/env bash
# The real program on the demo bidding service of tests/fixtures/web/demo, served from
# 127.0.0.1, under a virtual X display: the whole screen as a PNG, once on the job list and once
# with the category-search popup open.   usage: screenshot-demo.sh RUNTIME_DIR OUT_DIR
set -euo pipefail
runtime=$1
outdir=$(realpath -m "$2")
demo=$(cd "$(dirname "$0")/../fixtures/web/demo" && pwd)
mkdir -p "$outdir"
work=$(mktemp -d)
port=$((20000 + $$ % 20000))
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$demo" >"$work/http.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$runtime"/. "$work/app"/
rm -f "$work/app/F_chiku.ini" "$work/app/dat/.rabineku.lock"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu RABINEKU_MESSAGES_TO_STDERR=1
for shot in list popup; do
  hash=""
  [ "$shot" = popup ] && hash="#open-category"
  sed -i -e "s|^home=.*|home=http://127.0.0.1:$port/koukyou/index.html$hash|" \
         -e "s|^MieClickMaps=.*|MieClickMaps=http://127.0.0.1:$port/gis/index.html|" \
         "$work/app/status/WebDataDef.ini"
  (cd "$work/app" && xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    ./rabineku 2>program.log &
    pid=$!
    for _ in $(seq 1 80); do
      xwininfo -name "ラビネク" >/dev/null 2>&1 && break
      sleep 0.25
    done
    sleep 5   # the job list (and the popup) load and paint
    import -window root "$0"
    kill $pid
  ' "$outdir/demo-$shot.png")
  echo "wrote $outdir/demo-$shot.png"
done
