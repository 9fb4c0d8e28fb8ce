#!/usr/bin/env bash
# The Windows edition's figures under wine (after `cmake --workflow --preset
# windows`): the title's pauses as they run uncut, a key record to the screen
# showing it at the name prompt, and the sizes of the .exe and the zip. In a
# wine prefix of its own in a temporary folder, with no display.
# Usage: bench/windows_figures.sh [BUILD_DIR]   (default build-windows)
set -euo pipefail
build=$(realpath "${1:-build-windows}")
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
game=$build/src/kradox-fighter.exe
cd "$work"
wine "$build/tests/windows/conpty_driver.exe" figures "Z:${game//\//\\}" | tr -d '\r'
echo "kradox-fighter.exe: $(stat -c %s "$game") bytes"
for zip in "$build"/kradox-fighter-*-win64.zip; do
  [ -e "$zip" ] && echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
done
