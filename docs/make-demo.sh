#!/usr/bin/env bash
# Records docs/demo.cast: the real game, played in tmux at a player's pace
# and recorded with its own --record: a name, a bout won, stay, a bout lost,
# go home. A bout is won or lost by a random draw, so a first bout that is
# lost is played again from the start.
#   docs/make-demo.sh [GAME] [OUTPUT]   (defaults: build/src/kradox-fighter, docs/demo.cast)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export GAME=$(realpath "${1:-$root/build/src/kradox-fighter}")
out=${2:-$root/docs/demo.cast}
source "$root/tests/e2e/tmux_harness.sh"

readonly NAME_PROMPT="WHAT IS YOUR NAME STRANGER?"
readonly FAR_PROMPT="Do you want to (a)go right (b)wait or (c)attack"
readonly NEAR_PROMPT="Do you want to go (a)go right (b)go left or (c)attack"
readonly STAY_PROMPT=" Enter (a) Stay and fight  or (b) Go home and cry"
readonly GO_HOME="Press any key to go home to you mum."

# Types like a player: a moment to read, then one key at a time.
say() {
  sleep 0.8
  local i
  for ((i = 0; i < ${#1}; i++)); do
    type_text "${1:i:1}"
    sleep 0.15
  done
  sleep 0.3
  keys Enter
  # Until the game has taken the reply.
  for i in $(seq 100); do
    replying || return 0
    sleep 0.05
  done
}

wins() { screen | sed -n 's/.*So far you have had *\([0-9]*\) *wins\..*/\1/p' | tail -1; }

# One game; true when it went the demo's way.
play_once() {
  local bout=1 i
  start "--record '$WORK/demo.cast' --force"
  for i in $(seq 3000); do
    [ -s "$WORK/status" ] && return 0
    if has "$GO_HOME" && ! replying; then
      sleep 2.5
      keys Space
      expect_status 0
      return 0
    fi
    if replying; then
      if has "$NAME_PROMPT"; then
        say "Hero"
      elif has "$STAY_PROMPT"; then
        [ "$(wins)" = 1 ] || return 1 # the first bout was lost
        if [ $bout = 1 ]; then
          bout=2
          say "a"
        else
          say "b"
        fi
      elif has "$NEAR_PROMPT"; then
        if [ $bout = 1 ]; then say "c"; else say "a"; fi
      elif has "$FAR_PROMPT"; then
        say "a"
      else
        fail "a prompt the demo does not know"
      fi
    fi
    sleep 0.1
  done
  fail "the game did not end"
}

for attempt in $(seq 10); do
  if play_once; then
    python3 "$root/tests/e2e/cast_check.py" "$WORK/demo.cast" >/dev/null
    cp "$WORK/demo.cast" "$out"
    echo "recorded $out (attempt $attempt)"
    exit 0
  fi
  "${TM[@]}" kill-server 2>/dev/null || true
  rm -f "$WORK/pid" "$WORK/status" "$WORK/before" "$WORK/after" "$WORK/demo.cast"
done
echo "the first bout was lost ten times" >&2
exit 1
