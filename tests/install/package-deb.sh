#!/usr/bin/env bash
# The Debian package made from the install rules (cpack, as scripts/package does), inspected
# with dpkg-deb: its files, its control fields and its menu entry. With a third argument the
# file list and the control fields are also written there.
#
#   package-deb.sh BUILD_DIR WITH_WINDOW(ON|OFF) [REPORT_FILE]
set -euo pipefail
build=$1 window=$2 report=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "SKIPPED: dpkg-deb is missing"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

files=$tmp/files
dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' >"$files"
has() { grep -qxF -- "$1" "$files" || fail "the package lacks $1"; }
app=./usr/lib/rabineku
has "$app/rabineku-calc"
has "$app/rabineku-datatool"
has "./usr/bin/rabineku-calc -> ../lib/rabineku/rabineku-calc"
has "./usr/bin/rabineku-datatool -> ../lib/rabineku/rabineku-datatool"
for f in EA01_district.txt EB01_haul_bugakari.txt EC01_site_coordinates.txt ER01_base_price.txt \
         ES22_truck_price2.txt ES24_truck_price1.txt ESP2_package.txt ET02_area_price.txt ET19_sites.txt \
         SyobunjoKikakuSource.ini DTTankaSuryo.ini Himoku_RowSource.ini Syubetsu_RowSource.ini \
         SPHimoku_RowSource.ini SPSyubetsu_RowSource.ini SPGaraHassei_RowSource.ini \
         SPTsumikomiKubun_RowSource.ini; do
  has "$app/dat/$f"
done
has "$app/status/WebDataDef.ini"
has "$app/status/start.html"
has "$app/chk_verup/version.ini"
has "$app/EncodeResult/SPJinkai_RowSource.ini"
# Never what a run leaves: a decoded table, a lock, a saved district.
! grep -E '/dat/D(A01|B01|C01|R01|S22|S24|SP2|T02|T19)|\.rabineku\.lock|F_chiku\.ini' "$files" || fail "the package holds files a run leaves"

control=$tmp/control
dpkg-deb -f "$deb" >"$control"
field() { sed -n "s/^$1: //p" "$control"; }
[ "$(field Package)" = rabineku ] || fail "Package: $(field Package)"
[ -n "$(field Version)" ] || fail "no Version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for pkg in libqt6core6 libicu libboost-filesystem libc6 libstdc++6; do
  [[ "$depends" == *"$pkg"* ]] || fail "Depends lacks $pkg: $depends"
done

if [ "$window" = ON ]; then
  has "$app/rabineku"
  has "./usr/bin/rabineku -> ../lib/rabineku/rabineku"
  has "./usr/share/applications/rabineku.desktop"
  has "./usr/share/icons/hicolor/scalable/apps/rabineku.svg"
  has "$app/resultmap.html"
  has "$app/leaflet/leaflet.js"
  for pkg in libqt6widgets6 libqt6gui6; do
    [[ "$depends" == *"$pkg"* ]] || fail "Depends lacks $pkg: $depends"
  done
  dpkg-deb -x "$deb" "$tmp/root"
  desktop=$tmp/root/usr/share/applications/rabineku.desktop
  for line in '[Desktop Entry]' 'Type=Application' 'Name=ラビネク' 'Exec=rabineku' 'Icon=rabineku' \
              'Path=/usr/lib/rabineku' 'Categories=Office;'; do
    grep -qxF "$line" "$desktop" || fail "the menu entry lacks $line"
  done
  grep -q '^Comment=.*[処積]' "$desktop" || fail "the menu entry has no Japanese comment"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the menu entry"
  fi
  if command -v xmllint >/dev/null; then
    xmllint --noout "$tmp/root/usr/share/icons/hicolor/scalable/apps/rabineku.svg" || fail "the icon is not well-formed"
  fi
fi

if [ -n "$report" ]; then
  { echo "# $(basename "$deb")"; echo; echo "## dpkg-deb -f"; cat "$control"; echo
    echo "## dpkg-deb -c"; dpkg-deb -c "$deb"; } >"$report"
fi
echo "package $(basename "$deb"): $(wc -l <"$files") entries, Depends: $depends"
