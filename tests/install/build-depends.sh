#!/usr/bin/env bash
# The source package builds with what scripts/install-deps installs: every package that
# debian/control names in Build-Depends is in the install list (debhelper-compat comes with
# debhelper), and dpkg-checkbuilddeps finds them all installed.
#
#   build-depends.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-checkbuilddeps >/dev/null || { echo "SKIPPED: dpkg-dev is missing"; exit 77; }
deps=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" | sed '1s/^Build-Depends://; $d' |
       tr ',' '\n' | sed 's/(.*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$')
[ -n "$deps" ] || fail "no Build-Depends in debian/control"
listed=$(sed -n '/^packages=(/,/^)/p' "$src/scripts/install-deps" | grep -v '^ *#' | tr ' ' '\n')
for dep in $deps; do
  [ "$dep" = debhelper-compat ] && dep=debhelper
  grep -qxF -- "$dep" <<<"$listed" || fail "Build-Depends names $dep, which scripts/install-deps does not install"
done
(cd "$src" && dpkg-checkbuilddeps) || fail "dpkg-checkbuilddeps finds build dependencies missing"
echo "Build-Depends: $(wc -w <<<"$deps") packages, all in scripts/install-deps and installed"
