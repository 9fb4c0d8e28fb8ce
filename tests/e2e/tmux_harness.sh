#!/usr/bin/env bash
# Plays the built game in a real terminal: a private tmux server with one
# 80 by 25 window. Sourced by the end-to-end cases; every helper fails the
# case with the screen shown when something does not turn up in time.
set -euo pipefail

GAME=${GAME:?set GAME to the kradox-fighter binary}
WORK=$(mktemp -d)
SOCKET="kradox-e2e-$$"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
TM=(tmux -u -L "$SOCKET" -f /dev/null)

cleanup() {
  "${TM[@]}" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen >&2 || true
  echo "--- cursor: $(cursor 2>/dev/null || true) ---" >&2
  exit 1
}

# Starts the game. The pane's shell notes the terminal's modes before and
# after, the game's pid and its exit status, then stays so the last screen
# can be read. Optional: words for the game's command line (its options, a
# redirection of its input).
start() {
  local input=${1:-}
  cat >"$WORK/run.sh" <<RUN
ulimit -c 0
stty -g > "$WORK/before"
sh -c 'echo \$\$ > "$WORK/pid"; exec "$GAME" $input'
echo \$? > "$WORK/status"
stty -g > "$WORK/after"
exec sleep 600
RUN
  "${TM[@]}" new-session -d -x 80 -y 25 -s game "sh $WORK/run.sh"
  "${TM[@]}" set-option -t game status off >/dev/null
  "${TM[@]}" resize-window -t game -x 80 -y 25 >/dev/null 2>&1 || true
  local i
  for i in $(seq 100); do
    [ -s "$WORK/pid" ] && return 0
    sleep 0.05
  done
  fail "the game did not start"
}

screen() { "${TM[@]}" capture-pane -p -t game; }
# Row r (from 1) of the screen, trailing blanks removed.
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
# "x y visible": the cursor's column and row from 0, and 1 when it shows.
cursor() { "${TM[@]}" display-message -p -t game '#{cursor_x} #{cursor_y} #{cursor_flag}'; }
keys() { "${TM[@]}" send-keys -t game "$@"; }
type_text() { "${TM[@]}" send-keys -t game -l "$1"; }
pid() { cat "$WORK/pid"; }
has() { screen | grep -qF -- "$1"; }
replying() { [ "$(cursor | cut -d' ' -f3)" = 1 ]; }

# Waits (no more than 20 s) until the screen shows the text.
wait_for() {
  local i
  for i in $(seq 400); do
    has "$1" && return 0
    sleep 0.05
  done
  fail "no \"$1\" on the screen"
}

# Waits until the game reads a reply (its cursor shows).
wait_reply() {
  local i
  for i in $(seq 400); do
    replying && return 0
    sleep 0.05
  done
  fail "the game never asked for a reply"
}

# Cuts pauses short with Left (harmless on an empty reply line) until the
# screen shows the text; with "reply" also until the game reads a reply.
skip_to() {
  local text=$1 mode=${2:-}
  local i
  for i in $(seq 600); do
    [ -s "$WORK/status" ] && fail "the game ended before \"$text\""
    if has "$text"; then
      if [ "$mode" != reply ] || replying; then
        return 0
      fi
    fi
    keys Left
    sleep 0.05
  done
  fail "skipping never reached \"$text\""
}

# Types a reply and Enter, then waits until the game has taken it.
answer() {
  type_text "$1"
  keys Enter
  local i
  for i in $(seq 100); do
    replying || return 0
    sleep 0.02
  done
}

# Cuts pauses short with Left, one every PAUSE seconds (0.05 unless given),
# until the game ends by itself.
skip_to_end() {
  local pause=${1:-0.05} i
  for i in $(seq 400); do
    [ -s "$WORK/status" ] && return 0
    keys Left
    sleep "$pause"
  done
}

# Waits for the game to end; prints its exit status.
wait_exit() {
  local i
  for i in $(seq 400); do
    if [ -s "$WORK/status" ] && [ -s "$WORK/after" ]; then
      cat "$WORK/status"
      return 0
    fi
    sleep 0.05
  done
  fail "the game did not end"
}

# Skips the case (status 77) while the scenes that show these texts are
# not in the game yet: the texts are not even in the binary.
needs_texts() {
  local t
  for t in "$@"; do
    if ! grep -qaF -- "$t" "$GAME"; then
      echo "SKIP: the game does not show \"$t\" yet"
      exit 77
    fi
  done
}

# A road from the name prompt to the end: the name "Hero", a bout lost ("a"
# at each prompt: the challenger strikes first), go home, a key at the end.
play_road_home() {
  skip_to "WHAT IS YOUR NAME STRANGER?" reply
  answer "Hero"
  local i
  for i in $(seq 400); do
    has "YOU LOSE" && break
    if replying; then
      answer "a"
    else
      keys Left
      sleep 0.05
    fi
  done
  has "YOU LOSE" || fail "no defeat"
  skip_to " Enter (a) Stay and fight  or (b) Go home and cry" reply
  answer "b"
  skip_to "Press any key to go home to you mum."
  sleep 0.3
  keys Left
}

expect_status() {
  local got
  got=$(wait_exit)
  [ "$got" = "$1" ] || fail "exit status $got, expected $1"
}

expect_modes_restored() {
  cmp -s "$WORK/before" "$WORK/after" ||
    fail "terminal modes changed: $(cat "$WORK/before") -> $(cat "$WORK/after")"
}

expect_row() {
  local got
  got=$(row "$1")
  [ "$got" = "$2" ] || fail "row $1 is \"$got\", expected \"$2\""
}

expect_cursor() {
  local got
  got=$(cursor)
  [ "$got" = "$1" ] || fail "cursor is \"$got\", expected \"$1\""
}
