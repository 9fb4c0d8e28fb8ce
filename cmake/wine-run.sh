#!/usr/bin/env bash
# Runs a Windows program under wine, never in the home's ~/.wine: in the
# prefix KRADOX_WINEPREFIX names (made by the tests' fixture), else in a
# prefix of its own in a temporary folder, removed afterwards. No display:
# the console programs need none. Exits 77 (skipped), saying why, where wine
# cannot start.
set -uo pipefail
if ! command -v wine >/dev/null; then
  echo "SKIP: wine is not installed (bash .ci/install-deps installs it)"
  exit 77
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
own=""
if [ -n "${KRADOX_WINEPREFIX:-}" ] && [ -f "$KRADOX_WINEPREFIX/system.reg" ]; then
  export WINEPREFIX=$KRADOX_WINEPREFIX
else
  own=$(mktemp -d)
  export WINEPREFIX=$own/prefix
  if ! wineboot -i >/dev/null 2>&1 || ! wineserver -w; then
    echo "SKIP: wine cannot start here (wineboot failed)"
    rm -rf "$own"
    exit 77
  fi
fi
wine "$@"
status=$?
if [ -n "$own" ]; then
  wineserver -k 2>/dev/null
  rm -rf "$own"
fi
exit $status
