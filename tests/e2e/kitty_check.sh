#!/usr/bin/env bash
# Plays the game in kitty (headless, under Xvfb) to check the kitty keyboard
# protocol for real: Shift pressed alone cuts pauses short and types
# nothing, text still arrives as text, Ctrl+C (a key event there, not a
# byte) still breaks, and the terminal's modes are the same afterwards.
# Needs kitty, Xvfb and xdotool. Usage: GAME=path/to/kradox-fighter kitty_check.sh
set -euo pipefail
GAME=${GAME:?set GAME to the kradox-fighter binary}
for tool in kitty Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

WORK=$(mktemp -d)
# A display no other X server holds (a killed one may leave its lock behind).
for n in $(shuf -i 70-199 -n 20); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
DISPLAY_NUM=":$n"
SOCK="unix:$WORK/kitty.sock"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
XPID= KPID=
cleanup() {
  [ -n "$KPID" ] && kill "$KPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  text >&2 || true
  exit 1
}

Xvfb "$DISPLAY_NUM" -screen 0 1280x800x24 >/dev/null 2>&1 &
XPID=$!
for i in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${DISPLAY_NUM#:}" ] && break
  sleep 0.1
done
export DISPLAY=$DISPLAY_NUM LIBGL_ALWAYS_SOFTWARE=1

cat >"$WORK/run.sh" <<RUN
stty -g > "$WORK/before"
"$GAME"
echo \$? > "$WORK/status"
stty -g > "$WORK/after"
# Whatever the game left unread reaches the shell: it must hold no escape
# sequence of the keyboard protocol (the release of the last key above all).
stty -icanon -echo min 0 time 10
head -c 200 | od -An -c > "$WORK/leftover"
stty "\$(cat "$WORK/after")"
echo done > "$WORK/read"
exec sleep 600
RUN
kitty --class kt -o allow_remote_control=yes --listen-on "$SOCK" -o remember_window_size=no \
  -o initial_window_width=100c -o initial_window_height=30c sh "$WORK/run.sh" >/dev/null 2>&1 &
KPID=$!

# A remote-control call that kitty does not answer must not hang the check.
text() { timeout 10 kitty @ --to "$SOCK" get-text 2>/dev/null; }
has() { text | grep -qF -- "$1"; }
wait_for() {
  local until=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$until" ]; do
    has "$1" && return 0
    sleep 0.1
  done
  fail "no \"$1\""
}
win() { xdotool search --class kt | head -1; }
key() { xdotool key --window "$(win)" "$@"; }

# kitty itself may fail to come up under a software-rendered Xvfb on a busy
# machine; that says nothing of the game, so the check is skipped then. On
# such a machine the welcome may have passed by the time kitty first answers.
until=$((SECONDS + 60))
until text >/dev/null; do
  [ "$SECONDS" -lt "$until" ] || { echo "SKIP: kitty did not start under Xvfb"; exit 77; }
  sleep 0.2
done
wait_for "This is a great arcade simulation"
xdotool windowfocus "$(win)" 2>/dev/null || true
# Without keys the rest of the title takes at least four more seconds; a
# Shift every tenth of a second for a second and a half must get through it.
W=$(win)
for i in $(seq 15); do
  xdotool key --window "$W" shift
  sleep 0.1
done
has "WHAT IS YOUR NAME STRANGER?" || fail "Shift alone did not cut the pauses short"
sleep 0.3
text | grep -qx '? *' || fail "Shift typed something into the reply"
echo "shift alone: the title pauses passed within 1.5 s of Shift presses, nothing typed"

xdotool type --window "$(win)" "ab"
wait_for "? ab"
echo "text: \"ab\" arrived as text"
key ctrl+c
wait_for "Hit any key to return to system"
has "? ab*Break*" || fail "no *Break* after the typed text"
echo "ctrl+c: *Break* and Hit any key to return to system"
sleep 0.5
# Three keys at once: the first ends the game, the others must not reach the
# shell as the protocol's escape sequences.
xdotool type --window "$(win)" --delay 5 "xyz"
for i in $(seq 50); do
  [ -s "$WORK/after" ] && break
  sleep 0.1
done
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null)"
cmp -s "$WORK/before" "$WORK/after" || fail "modes changed"
echo "exit status 0, stty -g the same before and after"
for i in $(seq 50); do
  [ -s "$WORK/read" ] && break
  sleep 0.1
done
! grep -q '033' "$WORK/leftover" || fail "escape sequences left for the shell: $(cat "$WORK/leftover")"
echo "nothing of the keyboard protocol left for the shell"
echo "PASS: kitty"
