#!/usr/bin/env bash
# Plays the peace road (it takes no draws) in tmux twice, on the screen and
# with --screen-reader, and prints the bytes the game wrote each time.
#   GAME=build/src/kradox-fighter bench/screen_reader_bytes.sh
set -euo pipefail
GAME=${GAME:?set GAME to the kradox-fighter binary}
WORK=$(mktemp -d)
SOCKET="kradox-srbytes-$$"
TM=(tmux -u -L "$SOCKET" -f /dev/null)
trap '"${TM[@]}" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Plays the road with the options given, cutting every pause with Left and
# answering each prompt once its mark shows; prints the bytes written.
play() {
  local mode=$1
  rm -f "$WORK/raw" "$WORK/done" "$WORK/go"
  # The game starts only once the pane's output is piped, so no byte is missed.
  "${TM[@]}" new-session -d -x 80 -y 25 -s g \
    "sh -c 'while [ ! -e $WORK/go ]; do sleep 0.02; done; \"$GAME\" $mode; touch $WORK/done; sleep 60'"
  "${TM[@]}" pipe-pane -t g -o "cat >> '$WORK/raw'"
  sleep 0.2
  touch "$WORK/go"
  local answers=(Brudle a b) prompts=0 i
  for i in $(seq 2000); do
    [ -e "$WORK/done" ] && break
    local marks
    # The lines begin each reply with the prompt's mark, answered or not.
    local mark='^ *\? *$|^\?$'
    [ -z "$mode" ] || mark='^\?( |$)'
    marks=$("${TM[@]}" capture-pane -p -J -S - -t g | grep -cE "$mark" || true)
    if [ "$marks" -gt "$prompts" ] && [ "$prompts" -lt 3 ]; then
      "${TM[@]}" send-keys -t g -l "${answers[$prompts]}"
      "${TM[@]}" send-keys -t g Enter
      prompts=$((prompts + 1))
      sleep 0.3
    else
      "${TM[@]}" send-keys -t g Left
      sleep 0.05
    fi
  done
  sleep 0.3
  "${TM[@]}" kill-session -t g
  wc -c <"$WORK/raw"
}

screen=$(play "")
lines=$(play "--screen-reader")
echo "peace road, on the screen:      $screen bytes"
echo "peace road, --screen-reader:    $lines bytes"
awk -v a="$lines" -v b="$screen" 'BEGIN { printf "screen-reader / screen:         %.3f\n", a / b }'
