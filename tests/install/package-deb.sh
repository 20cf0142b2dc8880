#!/usr/bin/env bash
# The Debian package made from the install rules (cpack, as scripts/package does), inspected
# with dpkg-deb: its files (the programs alone in /usr/lib/rabineku, their data in
# /usr/share/rabineku), its control fields, its menu entry, change log, manual pages and
# software-centre entry; the unpacked rabineku-calc prices a job as the build's does; then lintian, which must report no error and no warning (and, for a
# build with the distribution's hardening flags, no missing hardening either). With a third
# argument the file list, the control fields and lintian's report are also written there.
# Also for the package build: tests/install/package-deb.sh build-package ON
#
#   package-deb.sh BUILD_DIR WITH_WINDOW(ON|OFF) [REPORT_FILE]
set -euo pipefail
build=$1 window=$2 report=${3:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "SKIPPED: dpkg-deb is missing"; exit 77; }
for tool in lintian man; do
  command -v $tool >/dev/null || fail "$tool is missing: run scripts/install-deps"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The maintainer is a setting of the package step: without one, cpack stops and says so.
env -u RABINEKU_MAINTAINER -u DEBEMAIL -u DEBFULLNAME cpack --config "$build/CPackConfig.cmake" -B "$tmp/none" \
  >"$tmp/cpack-none.log" 2>&1 && fail "cpack made a package without a maintainer"
grep -q "RABINEKU_MAINTAINER" "$tmp/cpack-none.log" || fail "cpack without a maintainer did not say why: $(tail -5 "$tmp/cpack-none.log")"
[ -z "$(find "$tmp" -name '*.deb')" ] || fail "a package was left without a maintainer"
# A package made only to be inspected here names an address of the domain reserved for
# examples, unless the person running the test set their own.
if [ -z "${RABINEKU_MAINTAINER:-}" ] && [ -z "${DEBEMAIL:-}" ]; then
  export RABINEKU_MAINTAINER="Package Test <package-test@example.org>"
fi
cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

files=$tmp/files
dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' >"$files"
has() { grep -qxF -- "$1" "$files" || fail "the package lacks $1"; }
app=./usr/lib/rabineku
share=./usr/share/rabineku
has "$app/rabineku-calc"
has "$app/rabineku-datatool"
# The program folder holds the programs and nothing else: what is the same on every
# architecture is under /usr/share.
programs=(rabineku-calc rabineku-datatool)
[ "$window" = ON ] && programs+=(rabineku)
expected_app=$( (echo "$app/"; printf "$app/%s\n" "${programs[@]}") | LC_ALL=C sort)
actual_app=$(awk -v folder="$app/" 'index($0, folder) == 1' "$files" | LC_ALL=C sort)
[ "$actual_app" = "$expected_app" ] ||
  fail "$app holds more than the programs: $(LC_ALL=C comm -13 <(echo "$expected_app") <(echo "$actual_app") | tr '\n' ' ')"
has "./usr/bin/rabineku-calc -> ../lib/rabineku/rabineku-calc"
has "./usr/bin/rabineku-datatool -> ../lib/rabineku/rabineku-datatool"
for f in EA01_district.txt EB01_haul_bugakari.txt EC01_site_coordinates.txt ER01_base_price.txt \
         ES22_truck_price2.txt ES24_truck_price1.txt ESP2_package.txt ET02_area_price.txt ET19_sites.txt \
         SyobunjoKikakuSource.ini DTTankaSuryo.ini Himoku_RowSource.ini Syubetsu_RowSource.ini \
         SPHimoku_RowSource.ini SPSyubetsu_RowSource.ini SPGaraHassei_RowSource.ini \
         SPTsumikomiKubun_RowSource.ini; do
  has "$share/dat/$f"
done
has "$share/status/WebDataDef.ini"
has "./etc/rabineku/WebDataDef.ini"
has "$share/status/start.html"
has "$share/chk_verup/version.ini"
has "$share/EncodeResult/SPJinkai_RowSource.ini"
has "$share/route.html"
doc=./usr/share/doc/rabineku
has "$doc/copyright"
has "$doc/changelog.gz"
has "./usr/share/man/man1/rabineku-calc.1.gz"
has "./usr/share/man/man1/rabineku-datatool.1.gz"
# Nothing in the prefix's own root, where no program looks.
! grep -E '^\./usr/[^/]+$' "$files" || fail "the package puts files straight into /usr"
# Never what a run leaves: a decoded table, a lock, a saved district.
! grep -E '/dat/D(A01|B01|C01|R01|S22|S24|SP2|T02|T19)|\.rabineku\.lock|F_chiku\.ini' "$files" || fail "the package holds files a run leaves"

control=$tmp/control
dpkg-deb -f "$deb" >"$control"
field() { sed -n "s/^$1: //p" "$control"; }
# The administrator's web definitions survive an upgrade as edited.
dpkg-deb -I "$deb" conffiles 2>/dev/null | grep -qxF /etc/rabineku/WebDataDef.ini ||
  fail "/etc/rabineku/WebDataDef.ini is not a configuration file of the package"
[ "$(field Package)" = rabineku ] || fail "Package: $(field Package)"
[ -n "$(field Version)" ] || fail "no Version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Maintainer)" = "${RABINEKU_MAINTAINER:-$(field Maintainer)}" ] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for pkg in libqt6core6 libicu libboost-filesystem libc6 libstdc++6; do
  [[ "$depends" == *"$pkg"* ]] || fail "Depends lacks $pkg: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
# Nothing in the data folder is a program.
executables=$(find "$tmp/root/usr/share/rabineku" -type f -perm /111)
[ -z "$executables" ] || fail "executable files in /usr/share/rabineku: $executables"

# The unpacked program, started through its command link from a folder of its own, finds its
# data under /usr/share of the unpacked tree and prices a job exactly as the build's does.
mkdir "$tmp/home"
site=(--x -150000 --y 30000 --format csv)
(cd "$build/app" && ./rabineku-calc "${site[@]}") >"$tmp/priced-build" || fail "the build's rabineku-calc failed"
(cd "$tmp/home" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" LANG=C.UTF-8 \
   "$tmp/root/usr/bin/rabineku-calc" "${site[@]}") >"$tmp/priced" 2>"$tmp/priced-err" ||
  fail "the packaged rabineku-calc failed: $(cat "$tmp/priced-err")"
[ -s "$tmp/priced" ] || fail "the packaged rabineku-calc priced nothing"
cmp -s "$tmp/priced-build" "$tmp/priced" || {
  diff "$tmp/priced-build" "$tmp/priced" | head -20 >&2
  fail "the packaged rabineku-calc prices differently from the build's"
}

# The change log: this version first, signed by the package's maintainer.
gzip -dc "$tmp/root/usr/share/doc/rabineku/changelog.gz" >"$tmp/changelog"
head -1 "$tmp/changelog" | grep -qF "rabineku ($(field Version)) " ||
  fail "the change log does not begin with version $(field Version): $(head -1 "$tmp/changelog")"
grep -qF " -- $(field Maintainer)  " "$tmp/changelog" || fail "the change log is not signed by the maintainer"

# Each manual page names every option and command its program's usage names.
page() { LC_ALL=C MANWIDTH=200 man -l "$tmp/root/usr/share/man/man1/$1.1.gz" 2>/dev/null | sed 's/.\x08//g'; }
usage_of() {
  case $1 in
    rabineku-calc) "$build/app/rabineku-calc" --help 2>&1 || true ;;
    # Without arguments the data tool prints its usage and exits with 2.
    rabineku-datatool) "$build/app/rabineku-datatool" 2>&1 || true ;;
  esac
}
# Readable in any locale: the page in man1 renders in the C locale of a fresh system without a
# warning; the page with the window's Japanese labels is under man/ja.
pages=(rabineku-calc rabineku-datatool)
[ "$window" = ON ] && pages+=(rabineku)
for program in "${pages[@]}"; do
  has "./usr/share/man/ja/man1/$program.1.gz"
  warnings=$(LC_ALL=C MANWIDTH=80 man -l "$tmp/root/usr/share/man/man1/$program.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $program warns in the C locale: $warnings"
done
for program in rabineku-calc rabineku-datatool; do
  usage=$(usage_of $program)
  words=$( (grep -oE -- '--[a-z-]+' <<<"$usage"; sed -n "s/^.*$program \([a-z0-9-]*\).*/\1/p" <<<"$usage") | sort -u)
  [ -n "$words" ] || fail "no usage from $program"
  text=$(page $program)
  for word in $words; do
    grep -qwF -- "$word" <<<"$text" || fail "the manual page of $program does not mention $word"
  done
done

if [ "$window" = ON ]; then
  has "$app/rabineku"
  has "./usr/share/man/man1/rabineku.1.gz"
  has "./usr/share/metainfo/org.example.rabineku.metainfo.xml"
  # The map library is the system's: a link, no copy.
  has "$share/leaflet -> ../javascript/leaflet"
  ! grep -E 'leaflet.*\.(js|css|png)$' "$files" || fail "the package holds a copy of the map library"
  [[ "$depends" == *libjs-leaflet* ]] || fail "Depends lacks libjs-leaflet: $depends"
  has "./usr/bin/rabineku -> ../lib/rabineku/rabineku"
  has "./usr/share/applications/rabineku.desktop"
  has "./usr/share/icons/hicolor/scalable/apps/rabineku.svg"
  has "$share/resultmap.html"
  for pkg in libqt6widgets6 libqt6gui6; do
    [[ "$depends" == *"$pkg"* ]] || fail "Depends lacks $pkg: $depends"
  done
  desktop=$tmp/root/usr/share/applications/rabineku.desktop
  for line in '[Desktop Entry]' 'Type=Application' 'Name=Rabineku' 'Name[ja]=ラビネク' 'Exec=rabineku' 'Icon=rabineku' \
              'Categories=Office;'; do
    grep -qxF "$line" "$desktop" || fail "the menu entry lacks $line"
  done
  # The program finds its files wherever it is started: no working folder is set for it.
  ! grep -q '^Path=' "$desktop" || fail "the menu entry sets a working folder: $(grep '^Path=' "$desktop")"
  grep -q '^Comment=[A-Za-z]' "$desktop" || fail "the menu entry has no English comment"
  grep -q '^Comment\[ja\]=.*[処積]' "$desktop" || fail "the menu entry has no Japanese comment"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the menu entry"
  fi
  if command -v xmllint >/dev/null; then
    xmllint --noout "$tmp/root/usr/share/icons/hicolor/scalable/apps/rabineku.svg" || fail "the icon is not well-formed"
  fi
  # What software centres list: a summary in Japanese and in English, a screenshot.
  metainfo=$tmp/root/usr/share/metainfo/org.example.rabineku.metainfo.xml
  grep -q '<summary xml:lang="ja">' "$metainfo" || fail "the metainfo has no Japanese summary"
  grep -q '<summary>' "$metainfo" || fail "the metainfo has no English summary"
  grep -q '<image>https://' "$metainfo" || fail "the metainfo names no screenshot"
  grep -qF '<launchable type="desktop-id">rabineku.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the menu entry"
  command -v appstreamcli >/dev/null || fail "appstreamcli is missing: run scripts/install-deps"
  appstreamcli validate --no-net --strict "$metainfo" >"$tmp/appstream" 2>&1 ||
    fail "appstreamcli refuses the metainfo: $(cat "$tmp/appstream")"
fi

# lintian as a Debian maintainer runs it. Errors and warnings fail; the informational and
# pedantic tags are reported. A build with the distribution's hardening flags must show no
# missing hardening either.
lintian -I -E --pedantic --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1 ||
  fail "lintian: $(cat "$tmp/lintian")"
# The data folder draws no remark at all (its tables and pages are not documentation: see
# packaging/lintian-overrides).
! grep -F '[usr/share/rabineku/' "$tmp/lintian" || fail "lintian remarks on the data folder"
if grep -q '^RABINEKU_HARDENING:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  ! grep -E 'hardening-no-' "$tmp/lintian" || fail "the hardened build lacks hardening"
fi

if [ -n "$report" ]; then
  { echo "# $(basename "$deb")"; echo; echo "## dpkg-deb -f"; cat "$control"; echo
    echo "## dpkg-deb -c"; dpkg-deb -c "$deb"; echo; echo "## lintian -I -E --pedantic"; cat "$tmp/lintian"; } >"$report"
fi
echo "package $(basename "$deb"): $(wc -l <"$files") entries, Depends: $depends"
echo "lintian -I -E --pedantic: $(wc -l <"$tmp/lintian") tags"
sed 's/^/  /' "$tmp/lintian"
