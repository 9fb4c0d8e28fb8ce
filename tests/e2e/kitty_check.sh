#!/usr/bin/env bash
# Plays the game in kitty (headless, under Xvfb) to check the kitty keyboard
# protocol for real: Shift pressed alone cuts pauses short and types
# nothing, text still arrives as text, Ctrl+C (a key event there, not a
# byte) still breaks, and the terminal's modes are the same afterwards.
# Needs kitty, Xvfb, xdotool and python3. Usage: GAME=path/to/kradox-fighter kitty_check.sh
#
# Every check waits for what it looks for on the screen (up to a minute),
# never for a fixed time, so a busy machine only makes it slower. Whether Shift cut the title's pauses short is read
# from the game's own clock: the game records itself (--record), and a pause
# cut short is one shorter than its second.
set -euo pipefail
GAME=${GAME:?set GAME to the kradox-fighter binary}
for tool in kitty Xvfb xdotool python3; do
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
XPID= KPID= PRESSER=
cleanup() {
  [ -n "$PRESSER" ] && kill "$PRESSER" 2>/dev/null || true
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
until [ -e "$WORK/go" ]; do sleep 0.1; done
"$GAME" --record "$WORK/game.cast"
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
# Waits for a text on the screen (or, with -x, a whole line matching an
# extended regular expression) and fails with $2 when it never comes.
wait_for() {
  local match=(-F -- "$1")
  if [ "$1" = -x ]; then
    shift
    match=(-xE -- "$1")
  fi
  local until=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$until" ]; do
    text | grep -q "${match[@]}" && return 0
    sleep 0.1
  done
  fail "${2:-no \"$1\"}"
}
# Waits for a file the shell in kitty writes after the game.
wait_file() {
  local until=$((SECONDS + 60))
  until [ -s "$1" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "no $(basename "$1") after the game"
    sleep 0.1
  done
}
win() { xdotool search --class kt | head -1; }
key() { xdotool key --window "$(win)" "$@"; }

# kitty itself may fail to come up under a software-rendered Xvfb on a busy
# machine; that says nothing of the game, so the check is skipped then. The
# game starts only once kitty answers.
until=$((SECONDS + 60))
until text >/dev/null; do
  [ "$SECONDS" -lt "$until" ] || { echo "SKIP: kitty did not start under Xvfb"; exit 77; }
  sleep 0.2
done
W=$(win)
xdotool windowfocus "$W" 2>/dev/null || true
# Shift alone, again and again from before the game starts until its name
# prompt shows. Without keys the title takes five pauses of a second after
# its first line; the recording tells how long each lasted.
(while :; do
  xdotool key --window "$W" shift
  sleep 0.1
done) &
PRESSER=$!
touch "$WORK/go"
wait_for "WHAT IS YOUR NAME STRANGER?"
# A Shift or two more while the prompt waits for the name.
sleep 0.3
kill "$PRESSER"
wait "$PRESSER" 2>/dev/null || true
PRESSER=
cut=$(python3 - "$WORK/game.cast" <<'PY'
import json
import sys

events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")][1:]
def first(text, after=0):
    return next(i for i in range(after, len(events)) if text in events[i][2])
# The title's pauses begin at its line, at "Of...", at each of the next two
# beeps and at "Kradox Fighter!"; each ends where the next begins, the last
# at the name prompt.
title = first("great arcade simulation")
of = first("Of......", title)
beep1 = first("\a", of + 1)
beep2 = first("\a", beep1 + 1)
name = first("Kradox Fighter!", beep2 + 1)
prompt = first("WHAT IS YOUR NAME STRANGER?", name)
starts = [title, of, beep1, beep2, name, prompt]
lengths = [events[b][0] - events[a][0] for a, b in zip(starts, starts[1:])]
print(" ".join(f"{t:.2f}" for t in lengths), file=sys.stderr)
# An uncut pause of a second lasts 18 ticks of 1/18.2 s at least.
print(sum(1 for t in lengths if t < 0.95))
PY
) || fail "the recording does not show the title"
# With a Shift every tenth of a second, every pause ends long before its second.
[ "$cut" = 5 ] || fail "Shift alone cut $cut of the title's 5 pauses short"
wait_for -x '\? *' "Shift typed something into the reply"
echo "shift alone: the title's 5 pauses all cut short, nothing typed"

xdotool type --window "$(win)" "ab"
wait_for -x '\? ab *' "no \"? ab\": Shift typed something, or the text did not arrive"
echo "text: \"ab\" arrived as text"
key ctrl+c
wait_for "? ab*Break*" "no *Break* after the typed text"
wait_for "Hit any key to return to system"
echo "ctrl+c: *Break* and Hit any key to return to system"
sleep 0.5
# Three keys at once: the first ends the game, the others must not reach the
# shell as the protocol's escape sequences.
xdotool type --window "$(win)" --delay 5 "xyz"
wait_file "$WORK/after"
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$WORK/status" 2>/dev/null)"
cmp -s "$WORK/before" "$WORK/after" || fail "modes changed"
echo "exit status 0, stty -g the same before and after"
wait_file "$WORK/read"
! grep -q '033' "$WORK/leftover" || fail "escape sequences left for the shell: $(cat "$WORK/leftover")"
echo "nothing of the keyboard protocol left for the shell"
echo "PASS: kitty"
