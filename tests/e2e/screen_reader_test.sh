#!/usr/bin/env bash
# The game with --screen-reader in a real terminal (tmux): plain lines that a
# screen reader reads once each, the same keys, and pauses that last until
# what they follow could have been said.
#   GAME=build/src/kradox-fighter tests/e2e/screen_reader_test.sh road
source "$(dirname "$0")/tmux_harness.sh"

readonly FIXTURES="$(cd "$(dirname "$0")/../scenes/transcripts" && pwd)"

# The reply line is the cursor's, and begins with the prompt's mark "?".
sr_replying() {
  local y
  y=$(cursor | cut -d' ' -f2)
  screen | sed -n "$((y + 1))p" | grep -qE '^\?( |$)'
}

# Cuts pauses short with Left until the game reads a reply.
sr_skip_to_reply() {
  local i
  for i in $(seq 600); do
    [ -s "$WORK/status" ] && fail "the game ended before a reply"
    sr_replying && return 0
    keys Left
    sleep 0.05
  done
  fail "the game never asked for a reply"
}

sr_answer() {
  sr_skip_to_reply
  type_text "$1"
  keys Enter
  sleep 0.2
}

# The pane's whole history, wrapped lines joined, trailing empty lines dropped.
history() {
  "${TM[@]}" capture-pane -p -J -S - -E - -t game | sed 's/ *$//' |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

# The peace road, which takes no draws: its transcript is the fixture's.
case_road() {
  start "--screen-reader"
  "${TM[@]}" pipe-pane -t game -o "cat >> '$WORK/raw'"
  local began=$SECONDS
  sr_answer "Brudle"
  sr_answer "a"
  sr_answer "b"
  skip_to_end
  expect_status 0
  expect_modes_restored
  # More than 30 s of pauses on this road, each cut by a key.
  [ $((SECONDS - began)) -lt 25 ] || fail "the keys did not cut the pauses short"
  [ -s "$FIXTURES/PeaceWithTheMaster.txt" ] || fail "no fixture"
  # The terminal shows each reply on its mark's line.
  diff -u <(sed -e '/^?$/{N;s/\n/ /;s/ $//' -e '}' "$FIXTURES/PeaceWithTheMaster.txt") <(history) \
    >"$WORK/diff" ||
    fail "the pane is not the road's transcript: $(cat "$WORK/diff")"
  # Only printable text, CR, LF, BS, erase to the end of the line and the bell.
  local other
  other=$(sed 's/\x1b\[K//g' "$WORK/raw" | LC_ALL=C tr -d '\040-\176\r\n\b\a' | od -An -c | head -5)
  [ -z "$other" ] || fail "bytes other than lines were written: $other"
}

# Ctrl+C at a reply still breaks, said as lines.
case_break() {
  start "--screen-reader"
  sr_skip_to_reply
  type_text "Her"
  keys C-c
  wait_for "Hit any key to return to system"
  history | tail -3 | grep -qx '\*Break\*' || fail "no *Break* line"
  sleep 0.4
  keys Left
  expect_status 0
  expect_modes_restored
}

# With --record the recording holds the lines the terminal was shown.
case_record() {
  start "--screen-reader --record '$WORK/lines.cast'"
  sr_skip_to_reply
  type_text "Hero"
  keys C-c
  wait_for "Hit any key to return to system"
  sleep 0.4
  keys Left
  expect_status 0
  python3 - "$WORK/lines.cast" <<'PY' || fail "the recording does not hold the lines"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
header = json.loads(lines[0])
assert header["version"] == 2, header
shown = "".join(json.loads(l)[2] for l in lines[1:])
assert "WHAT IS YOUR NAME STRANGER?\r\n? Hero\r\n*Break*\r\n" in shown, repr(shown[-200:])
rest = shown.replace("\x1b[K", "")
assert "\x1b" not in rest, "a sequence other than erase to the end of the line"
PY
}

# Any size will do: a window far smaller than 80 by 24 gets no notice.
case_small_window() {
  start "--screen-reader"
  "${TM[@]}" resize-window -t game -x 30 -y 8 >/dev/null
  sr_skip_to_reply
  has "needs a window" && fail "a notice in a small window"
  has "WHAT IS YOUR NAME STRANGER?" || fail "no name prompt"
}

"case_$1"
echo "PASS: $1"
