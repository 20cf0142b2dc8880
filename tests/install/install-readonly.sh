#!/usr/bin/env bash
# An installation in a folder its user cannot write: cmake --install into a temporary prefix,
# made read-only, then the command-line tool and the window's start-up are run from there as
# a user who is not root. Their results must equal those of the build folder, nothing may be
# written under the prefix, the decoded tables must be gone from the user's private folder,
# and the initial district must be saved to and read from the user's configuration folder.
# With a map probe, the installed map page must run on the system's map library.
#
# Everything the other user runs lies in the temporary folder, never in the build tree: a
# checkout in /root cannot be entered by anyone else.
#
#   install-readonly.sh BUILD_DIR APP_DIR STARTUP_PROBE [MAP_PROBE]
set -euo pipefail
build=$1 appdir=$2 probe=$3 map_probe=${4:-}
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# Root writes into read-only folders: the program must be run as someone else.
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "running as root and setpriv (util-linux) is missing"
  getent passwd nobody >/dev/null && getent group nogroup >/dev/null ||
    skip "running as root and there is no user nobody / group nogroup"
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
  owner=nobody:nogroup
else
  as_user() { "$@"; }
  owner=$(id -un):$(id -gn)
fi

tmp=$(mktemp -d)
cleanup() { chmod -R u+w "$tmp" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
chmod 755 "$tmp"
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
# The programs in lib/rabineku, alone; their data in share/rabineku, found from there.
installed=$prefix/lib/rabineku
data=$prefix/share/rabineku
[ -x "$installed/rabineku-calc" ] || fail "rabineku-calc was not installed into $installed"
[ -L "$prefix/bin/rabineku-calc" ] || fail "no command link $prefix/bin/rabineku-calc"
[ -f "$data/route.html" ] || fail "the route page is not in the data folder $data"
[ -d "$data/dat" ] || fail "no reference data in $data"
others=$(find "$installed" -mindepth 1 ! \( -type f -perm -u+x \))
[ -z "$others" ] || fail "the program folder holds more than programs: $others"
# The probes run from the temporary folder, as the other user can enter it.
mkdir "$tmp/probes"
cp "$probe" $map_probe "$tmp/probes/"
probe=$tmp/probes/$(basename "$probe")
[ -z "$map_probe" ] || map_probe=$tmp/probes/$(basename "$map_probe")
chmod -R a+rX "$tmp/probes"
chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }
snapshot >"$tmp/prefix-before"

# The user's own folders: a home, a private runtime folder, no cache folder yet.
mkdir -p "$tmp/home" "$tmp/run"
chown "$owner" "$tmp/home" "$tmp/run"
chmod 700 "$tmp/home" "$tmp/run"
user_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run"
          LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)

# The build folder's runtime files (not a saved district or a lock a run there left) in a
# writable folder: there the tables are decoded beside themselves, as always.
reference=$tmp/build-app
mkdir "$reference"
cp -r "$appdir"/{dat,status,chk_verup,EncodeResult} "$appdir/rabineku-calc" "$reference"/
rm -f "$reference/dat/.rabineku.lock"
appdir=$reference
jobs=$tmp/jobs.csv
printf 'id,x,y\nA,-150000,30000\nB,-140000,25000\nC,-160500.5,41000\n' >"$jobs"
chmod 644 "$jobs"
cli_cases=(
  "--x -150000 --y 30000"
  "--x -150000 --y 30000 --method bugakari --cost-item 1 --haul-type 2 --format csv --sort distance"
  "--x -145000 --y 28000 --method package --cost-item 2 --haul-type 1 --dump-truck lent --did --format json --best"
  "--jobs $jobs --format csv"
)
i=0
for args in "${cli_cases[@]}"; do
  # shellcheck disable=SC2086
  (cd "$appdir" && ./rabineku-calc $args) >"$tmp/cli-build-$i" || fail "build folder run failed: $args"
  # shellcheck disable=SC2086
  (cd "$tmp/home" && as_user "${user_env[@]}" "$prefix/bin/rabineku-calc" $args) >"$tmp/cli-installed-$i" 2>"$tmp/cli-err-$i" ||
    fail "installed run failed: $args: $(cat "$tmp/cli-err-$i")"
  cmp -s "$tmp/cli-build-$i" "$tmp/cli-installed-$i" || {
    diff "$tmp/cli-build-$i" "$tmp/cli-installed-$i" | head -20 >&2
    fail "installed results differ from the build folder's: $args"
  }
  [ -s "$tmp/cli-installed-$i" ] || fail "no results: $args"
  i=$((i + 1))
done

# Without a runtime folder the user's cache folder takes its place.
(cd "$tmp/home" && as_user env -i PATH=/usr/bin:/bin HOME="$tmp/home" LANG=C.UTF-8 \
   "$prefix/bin/rabineku-calc" --x -150000 --y 30000) >"$tmp/cli-cache" ||
  fail "installed run without XDG_RUNTIME_DIR failed"
cmp -s "$tmp/cli-build-0" "$tmp/cli-cache" || fail "results without XDG_RUNTIME_DIR differ"
[ -d "$tmp/home/.cache/rabineku" ] || fail "the cache folder was not used without XDG_RUNTIME_DIR"

# The window's start-up: the same districts, district and cost items, and no message.
(cd "$appdir" && QT_QPA_PLATFORM=offscreen "$probe" "$appdir") >"$tmp/startup-build" ||
  fail "start-up on the build folder: $(cat "$tmp/startup-build")"
(cd "$tmp/home" && as_user "${user_env[@]}" "$probe" "$installed") >"$tmp/startup-installed" 2>"$tmp/startup-err" ||
  fail "start-up on the installation: $(cat "$tmp/startup-installed" "$tmp/startup-err")"
cmp -s "$tmp/startup-build" "$tmp/startup-installed" || {
  diff "$tmp/startup-build" "$tmp/startup-installed" >&2
  fail "the installed window starts differently"
}
grep -q '^districts: .' "$tmp/startup-installed" || fail "no districts at start-up"

# Saving the initial district: into the user's configuration folder, read from there next time.
first=$(sed -n 's/^districts: \([^|]*\)|.*/\1/p' "$tmp/startup-installed")
shown=$(sed -n 's/^district: //p' "$tmp/startup-installed")
[ "$first" != "$shown" ] || fail "the fixture needs a start district other than the first"
(cd "$tmp/home" && as_user "${user_env[@]}" "$probe" "$installed" --save-district 0) >"$tmp/save" 2>&1 ||
  fail "saving the district failed: $(cat "$tmp/save")"
config=$tmp/home/.config/rabineku
[ -f "$config/F_chiku.ini" ] || fail "no F_chiku.ini in $config"
[ "$(stat -c %a "$config")" = 700 ] || fail "$config is not private: $(stat -c %a "$config")"
(cd "$tmp/home" && as_user "${user_env[@]}" "$probe" "$installed") >"$tmp/startup-again" 2>&1 ||
  fail "start-up after the save: $(cat "$tmp/startup-again")"
grep -qxF "district: $first" "$tmp/startup-again" || fail "the saved district is not shown: $(grep '^district' "$tmp/startup-again")"

# The map page of the installation loads the map library through its link, as the other user.
if [ -n "$map_probe" ]; then
  [ -L "$data/leaflet" ] || fail "$data/leaflet is not a link to the system's map library"
  (cd "$tmp/home" && as_user "${user_env[@]}" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
     "$map_probe" "$data") >"$tmp/map" 2>"$tmp/map-err" ||
    fail "the installed map page: $(cat "$tmp/map") $(tail -c 2000 "$tmp/map-err")"
  grep -q '^leaflet [0-9]' "$tmp/map" || fail "the installed map page has no map library: $(cat "$tmp/map")"
fi

# The real program, started from the user's home as the menu entry may start it, until its
# window shows: it finds its data from its own folder, and its start-up, single-instance lock
# and browser engine write nothing under the prefix either.
if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null; then
  export RABINEKU_USER_ENV="${user_env[*]}" RABINEKU_PROGRAM="$prefix/bin/rabineku" RABINEKU_AS_ROOT=$(id -u)
  (cd "$tmp/home" && xvfb-run -a -s "-ac -screen 0 1280x1024x24" bash -c '
    run=()
    [ "$RABINEKU_AS_ROOT" -eq 0 ] && run=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    # shellcheck disable=SC2086
    "${run[@]}" $RABINEKU_USER_ENV DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb RABINEKU_MESSAGES_TO_STDERR=1 \
      QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu "$RABINEKU_PROGRAM" 2>"$0" &
    pid=$!
    for _ in $(seq 1 240); do
      xwininfo -name "ラビネク" >/dev/null 2>&1 && { kill $pid; wait $pid 2>/dev/null; exit 0; }
      kill -0 $pid 2>/dev/null || break
      sleep 0.25
    done
    kill $pid 2>/dev/null; exit 1' "$tmp/program.log") ||
    fail "the installed program showed no window: $(head -c 2000 "$tmp/program.log")"
  ! grep -q "ラビネク\|データ\|表 " "$tmp/program.log" || fail "the installed program said: $(head -c 2000 "$tmp/program.log")"
else
  echo "the real program's window is not checked: xvfb-run or xwininfo is missing"
fi

# Nothing written under the prefix; no decoded table left in the private folders.
snapshot >"$tmp/prefix-after"
cmp -s "$tmp/prefix-before" "$tmp/prefix-after" || {
  diff "$tmp/prefix-before" "$tmp/prefix-after" >&2
  fail "something was written under the prefix"
}
private=$tmp/run/rabineku
[ -d "$private" ] || fail "the private folder $private was never made"
[ "$(stat -c %a "$private")" = 700 ] || fail "$private is not private: $(stat -c %a "$private")"
[ -f "$private/.rabineku.lock" ] || fail "the lock file is not in the private folder"
left=$(find "$private" "$tmp/home/.cache/rabineku" -mindepth 1 ! -name .rabineku.lock)
[ -z "$left" ] || fail "left in the private folders: $left"
decoded=$(find "$tmp" -regextype posix-extended -regex '.*/D(A01|B01|C01|R01|S22|S24|SP2|T02|T19)[^/]*')
[ -z "$decoded" ] || fail "decoded tables left: $decoded"
echo "installed read-only run: ${#cli_cases[@]} command-line runs and the window's start-up equal the build folder's"
