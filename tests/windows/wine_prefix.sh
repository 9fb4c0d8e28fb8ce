#!/usr/bin/env bash
# The Windows tests' wine prefix: "make DIR" makes it afresh (wineboot, with
# no display), "remove DIR" stops its wine server and removes it. Where wine
# cannot start, says so and leaves no prefix: each test then skips itself.
set -uo pipefail
action=$1
prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
case $action in
  make)
    [ -d "$prefix" ] && { wineserver -k 2>/dev/null; rm -rf "$prefix"; }
    if ! command -v wine >/dev/null; then
      echo "no wine here: the Windows tests skip themselves"
      exit 0
    fi
    mkdir -p "$(dirname "$prefix")"
    if ! wineboot -i >/dev/null 2>&1 || ! wineserver -w; then
      echo "wineboot failed: the Windows tests skip themselves"
      rm -rf "$prefix"
    fi
    ;;
  remove)
    command -v wineserver >/dev/null && [ -d "$prefix" ] && wineserver -k 2>/dev/null
    rm -rf "$prefix"
    ;;
esac
exit 0
