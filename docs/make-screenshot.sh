#!/usr/bin/env bash
# Takes docs/screen.png: the real game in xterm under Xvfb, at the coward's
# ending (a name, a bout lost, go home), the xterm window as it shows it.
# Needs xterm, Xvfb, xdotool and ImageMagick's import.
#   docs/make-screenshot.sh [GAME] [OUTPUT]   (defaults: build/src/kradox-fighter, docs/screen.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/src/kradox-fighter}")
out=${2:-$root/docs/screen.png}
work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display nobody uses.
display=
for _ in $(seq 20); do
  n=$((100 + RANDOM % 100))
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=:$n
    break
  fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

# Waits (no more than 60 s) until the game's own recording shows the text.
wait_for() {
  local i
  for i in $(seq 600); do
    grep -qF -- "$1" "$work/game.cast" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "no \"$1\" in time" >&2
  exit 1
}

LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -class kfshot -geometry 80x25 -fa 'DejaVu Sans Mono' -fs 13 \
  -bg black -fg '#c0c0c0' -b 12 +sb -xrm 'XTerm*cursorBlink: false' \
  -e sh -c "'$game' --record '$work/game.cast'; touch '$work/done'; exec sleep 600" &
pids+=($!)
window=
for _ in $(seq 100); do
  window=$(xdotool search --class kfshot 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "xterm did not open" >&2; exit 1; }
xdotool windowfocus --sync "$window"

# Typed ahead in one go at the name prompt: the name, "a" from afar, "a" at
# close range (the challenger strikes first, always a defeat), "b" to go home.
wait_for "WHAT IS YOUR NAME STRANGER?"
sleep 0.5
for reply in Hero a a b; do
  xdotool type --delay 40 "$reply"
  xdotool key Return
done
wait_for "Press any key to go home to you mum."
sleep 1
import -window "$window" "$out"
xdotool key space
for _ in $(seq 100); do
  [ -e "$work/done" ] && break
  sleep 0.1
done
echo "took $out"
