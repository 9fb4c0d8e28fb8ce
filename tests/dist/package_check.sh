#!/usr/bin/env bash
# Checks the built Debian package as Debian would: lintian --pedantic finds no
# error and no warning (its overrides are in dist/lintian-overrides, each with
# its reason), the tree it installs passes tree_check.sh, and the README's ssh
# recipe starts the program where the package puts it.
#
#   package_check.sh build-package/kradox-fighter_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
readme=$here/../../README.md
deb=$1

if ! command -v lintian >/dev/null; then
  echo "package_check: lintian is not installed (apt-get install lintian)" >&2
  exit 1
fi
fail=0
echo "lintian --pedantic $deb"
lintian --pedantic --info --color never --fail-on error,warning "$deb" || fail=1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
"$here/tree_check.sh" "$root/usr" games || fail=1

# A friend's ssh session runs exactly this path: it must be the program.
forced=$(sed -n 's/^ *ForceCommand  *\([^ ]*\).*/\1/p' "$readme")
if [ "$(printf '%s\n' "$forced" | grep -c .)" != 1 ]; then
  echo "FAIL: one ForceCommand expected in README.md, found: ${forced:-none}"
  fail=1
elif [ ! -x "$root$forced" ] || [ -d "$root$forced" ]; then
  echo "FAIL: README.md's ForceCommand $forced is not the program the package installs"
  dpkg-deb -c "$deb" | grep kradox-fighter
  fail=1
else
  echo "PASS: README.md's ForceCommand $forced is the package's program"
fi
exit "$fail"
