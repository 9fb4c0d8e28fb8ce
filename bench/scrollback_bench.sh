#!/usr/bin/env bash
# How many rows the game pushes into the terminal's scrollback: plays a road
# in tmux (a private server, 80 by 25) and prints tmux's history size at the
# name prompt, at the first stance prompt and at the end of the road.
#   GAME=build/src/kradox-fighter bench/scrollback_bench.sh
# The road is the bytes benchmark's: the name, then "a" at every prompt
# (pauses cut short with Left) until the game ends or thirty answers are given.
source "$(dirname "$0")/../tests/e2e/tmux_harness.sh"

history() { "${TM[@]}" display-message -p -t game '#{history_size}'; }

start
skip_to "WHAT IS YOUR NAME STRANGER?" reply
echo "name prompt:         $(history) rows of history"
answer "Hero"
skip_to "So what do you want to do?" reply
echo "first stance prompt: $(history) rows of history"
answers=0
while [ $answers -lt 30 ] && [ ! -s "$WORK/status" ]; do
  if replying; then
    answer "a"
    answers=$((answers + 1))
  else
    keys Left
    sleep 0.05
  fi
done
echo "after $answers answers: $(history) rows of history"
