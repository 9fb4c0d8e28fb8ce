#!/usr/bin/env bash
# Checks an installed tree of the game as a desktop and a distribution read
# it: the program, its manual page, the copyright file, the bash completion,
# the icon, and the menu entry and metainfo, the last two validated by
# desktop-file-validate and appstreamcli (warnings fail too).
#
#   tree_check.sh PREFIX_DIR BINDIR     e.g. tree_check.sh /tmp/root/usr games
#
# Exits 77 (skipped) where desktop-file-validate or appstreamcli is missing.
set -euo pipefail
prefix=$1
bindir=$2

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install desktop-file-utils appstream)"
    exit 77
  fi
done

fail=0
need() {
  if [ ! -f "$prefix/$1" ]; then
    echo "FAIL: $prefix/$1 is not installed"
    fail=1
  fi
}
need "$bindir/kradox-fighter"
need share/man/man6/kradox-fighter.6.gz
need share/doc/kradox-fighter/copyright
need share/bash-completion/completions/kradox-fighter
need share/icons/hicolor/scalable/apps/kradox-fighter.svg
need share/applications/kradox-fighter.desktop
[ -x "$prefix/$bindir/kradox-fighter" ] || { echo "FAIL: the program is not executable"; fail=1; }

# The copyright file carries the licence as LICENSE states it.
here=$(cd "$(dirname "$0")/../.." && pwd)
if ! grep -q '^Copyright: 2026 the Kradox Fighter authors$' "$prefix/share/doc/kradox-fighter/copyright" ||
  ! grep -q '^ Permission is hereby granted, free of charge' "$prefix/share/doc/kradox-fighter/copyright" ||
  ! grep -q '^Copyright (c) 2026 the Kradox Fighter authors$' "$here/LICENSE"; then
  echo "FAIL: the copyright file does not carry the licence of LICENSE"
  fail=1
fi

desktop=$prefix/share/applications/kradox-fighter.desktop
if [ -f "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail=1
  if [ -n "$out" ]; then
    echo "FAIL: desktop-file-validate: $out"
    fail=1
  fi
  grep -qx 'Terminal=true' "$desktop" || { echo "FAIL: the menu entry does not ask for a terminal"; fail=1; }
fi

metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
if [ "$(printf '%s\n' "$metainfo" | grep -c .)" != 1 ]; then
  echo "FAIL: one metainfo file expected in $prefix/share/metainfo, found: ${metainfo:-none}"
  fail=1
else
  # appstreamcli fails on an error or a warning; infos and pedantic notes
  # are shown and pass.
  appstreamcli validate --pedantic --no-net --no-color "$metainfo" || fail=1
  grep -q '<launchable type="desktop-id">kradox-fighter.desktop</launchable>' "$metainfo" ||
    { echo "FAIL: the metainfo does not launch the menu entry"; fail=1; }
fi

[ "$fail" = 0 ] && echo "PASS: the installed tree in $prefix"
exit "$fail"
