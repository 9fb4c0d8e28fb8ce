#!/usr/bin/env bash
# End-to-end cases, one per run: play_test.sh CASE (GAME names the binary).
# CTest runs each case as e2e.CASE; by hand:
#   GAME=build/src/kradox-fighter tests/e2e/play_test.sh bout
source "$(dirname "$0")/tmux_harness.sh"

readonly WELCOME_ROW="WELCOME PEOPLE WELCOME PEOPLE WELCOME PEOPLE WELCOME PEOPLE WELCOME PEOPLE"
readonly TITLE="                              Kradox Fighter!"
readonly NAME_PROMPT="WHAT IS YOUR NAME STRANGER?"

# The title screen as it stands at the name prompt.
expect_title_screen() {
  expect_row 1 "This is a great arcade simulation"
  expect_row 2 "Of.............................."
  expect_row 3 "$TITLE"
  expect_row 4 "$NAME_PROMPT"
}

case_welcome() {
  start
  wait_for "WELCOME PEOPLE"
  local r
  for r in $(seq 20); do expect_row "$r" "$WELCOME_ROW"; done
  for r in $(seq 21 25); do expect_row "$r" ""; done
  # No key: the title comes with its own pauses.
  wait_reply
  expect_title_screen
  expect_row 5 "?"
  expect_cursor "2 4 1"
  for r in $(seq 6 25); do expect_row "$r" ""; done
}

case_pause_key() {
  start
  wait_for "This is a great arcade simulation"
  local began=$SECONDS
  # One key a pause cuts it short; the last one, typed at the title's
  # pause, stays queued for the name.
  local i
  for i in $(seq 60); do
    has "$TITLE" && break
    keys Left
    sleep 0.05
  done
  type_text "x"
  wait_reply
  # Five pauses of a second each would take five seconds by themselves.
  [ $((SECONDS - began)) -lt 4 ] || fail "the keys did not cut the pauses short"
  expect_title_screen
  expect_row 5 "? x"
  expect_cursor "3 4 1"
}

case_editing() {
  start
  skip_to "$NAME_PROMPT" reply
  type_text "abcd"
  keys Left Left
  type_text "X"    # overwrite: abXd
  keys IC
  type_text "Y"    # insert: abXYd
  keys BSpace      # abXd
  keys Home DC     # bXd
  sleep 0.3
  expect_row 5 "? bXd"
  expect_cursor "2 4 1"
  keys End
  sleep 0.2
  expect_cursor "5 4 1"
  keys Enter
  wait_for "bXd Get ready to fight!"
}

# A lone Esc, told from the start of a sequence by a short wait, clears the line.
case_escape() {
  start
  skip_to "$NAME_PROMPT" reply
  type_text "abc"
  keys Escape
  sleep 0.3
  expect_row 5 "?"
  expect_cursor "2 4 1"
  type_text "d"
  sleep 0.2
  expect_row 5 "? d"
}

case_redo() {
  start
  skip_to "$NAME_PROMPT" reply
  answer "a,b"
  wait_for "Redo from start"
  expect_row 5 "? a,b"
  expect_row 6 ""
  expect_row 7 "Redo from start"
  expect_row 8 "?"
  expect_cursor "2 7 1"
}

case_break() {
  start
  skip_to "$NAME_PROMPT" reply
  type_text "ab"
  keys Left C-c
  wait_for "Hit any key to return to system"
  expect_row 5 "? ab*Break*"
  expect_row 6 "Hit any key to return to system"
  sleep 0.5
  keys Left
  expect_status 0
  expect_modes_restored
}

# A signal from outside restores the terminal and ends the game with the
# conventional status (128 + the signal's number).
expect_signal_end() {
  start
  wait_for "This is a great arcade simulation"
  kill "-$1" "$(pid)"
  expect_status "$2"
  expect_modes_restored
}

case_sigterm() { expect_signal_end TERM 143; }
case_sigint() { expect_signal_end INT 130; }
case_sighup() { expect_signal_end HUP 129; }
case_sigquit() { expect_signal_end QUIT 131; }
# A crash signal: the restore bytes prepared in advance, then the default
# death; under AddressSanitizer its report on the screen (the game's standard
# error), and its own way out.
case_sigsegv() {
  if [ "${KRADOX_SANITIZE:-0}" = 1 ]; then
    expect_signal_end SEGV 1
    has "AddressSanitizer" || fail "no sanitizer report"
  else
    expect_signal_end SEGV 139
  fi
}

case_stop_continue() {
  start
  skip_to "$NAME_PROMPT" reply
  type_text "ab"
  # The pane's shell has no job control, so no shell could bring the game
  # back: the system does not stop it for SIGTSTP, and it goes on at once.
  kill -TSTP "$(pid)"
  sleep 0.3
  [ "$(awk '{print $3}' "/proc/$(pid)/stat")" != T ] || fail "stopped with no shell to go on"
  expect_row 5 "? ab"
  # A stop that cannot be caught, then a return: drawn again as it stood.
  kill -STOP "$(pid)"
  sleep 0.2
  kill -CONT "$(pid)"
  sleep 0.3
  expect_row 5 "? ab"
  expect_cursor "4 4 1"
  type_text "c"
  keys Enter
  wait_for "abc Get ready to fight!"
}

case_small_window() {
  start
  skip_to "$NAME_PROMPT" reply
  "${TM[@]}" resize-window -t game -x 60 -y 20
  wait_for "This one is 60 by 20."
  type_text "ab"   # typed while the game holds
  "${TM[@]}" resize-window -t game -x 80 -y 25
  wait_for "? ab"
  expect_title_screen
  expect_cursor "4 4 1"
}

# The impersonation road to its end, pressing a key now and then until the
# game ends by itself; whatever the ending screen, the status is 0 and the
# modes are as they were.
case_normal_end() {
  start
  skip_to "$NAME_PROMPT" reply
  answer "Grand Master Kradox"
  wait_for "Do not even DARE to impersonate the Grand Master, weakling"
  skip_to_end 0.2
  expect_status 0
  expect_modes_restored
}

case_master_name() {
  needs_texts "Press any key to go home to you mum."
  start
  skip_to "$NAME_PROMPT" reply
  answer "Grand Master Kradox"
  wait_for "Do not even DARE to impersonate the Grand Master, weakling"
  skip_to "Press any key to go home to you mum."
  sleep 0.3
  keys Left
  expect_status 0
  expect_modes_restored
  has "Press any key to go home to you mum." || fail "the last screen did not stay"
}

case_bout() {
  needs_texts "YOU LOSE" " Enter (a) Stay and fight  or (b) Go home and cry" \
    "Press any key to go home to you mum."
  start
  play_road_home
  expect_status 0
  expect_modes_restored
}

case_angered() {
  needs_texts " (a) Yes (b) No (c) Maybe" "You have angered The Grand Master" \
    "Press any key to go home to you mum."
  start
  skip_to "$NAME_PROMPT" reply
  answer "Brudle"
  skip_to " (a) Yes (b) No (c) Maybe" reply
  answer "b"
  wait_for "You have angered The Grand Master"
  skip_to "Press any key to go home to you mum."
  sleep 0.3
  keys Left
  expect_status 0
  expect_modes_restored
}

case_peace() {
  needs_texts " (a) Yes (b) No (c) Maybe" \
    "(b) Okay then. I agree. Violence is not the answer. Lets be friends" "THE END."
  start
  skip_to "$NAME_PROMPT" reply
  answer "Brudle"
  skip_to " (a) Yes (b) No (c) Maybe" reply
  answer "a"
  skip_to "(b) Okay then. I agree. Violence is not the answer. Lets be friends" reply
  answer "b"
  skip_to "                                 THE END."
  sleep 0.3
  screen | grep -qx "                                 THE END\." || fail "THE END. not at column 33"
  keys Left
  expect_status 0
  expect_modes_restored
}

# A line printed right before a clear reaches the terminal: "a or b" at the
# second chance prints it and goes at once to the coward ending's clear.
case_line_before_clear() {
  needs_texts "You sad, sad bastard!" " (a) Yes (b) No (c) Maybe"
  start
  "${TM[@]}" pipe-pane -t game -o "cat >> '$WORK/raw'"
  skip_to "$NAME_PROMPT" reply
  answer "Brudle"
  # Fight, wait at the face-off and take the headbutt, then the cheek.
  local reply
  for reply in a a c "a or b"; do
    skip_to "?" reply
    answer "$reply"
  done
  skip_to "Press any key to go home to you mum."
  sleep 0.3
  keys Left
  expect_status 0
  grep -qaF "You sad, sad bastard!" "$WORK/raw" || fail "the line never reached the terminal"
}

case_piped_keys() {
  printf 'Hero\n' >"$WORK/keys"
  start "< '$WORK/keys'"
  # The piped name is played; the game ends at the first reply it cannot get.
  expect_status 0
  expect_modes_restored
}

case_not_a_terminal() {
  local status=0
  timeout 10 "$GAME" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "exit status $status"
  [ ! -s "$WORK/out" ] || fail "wrote to a file: $(od -c "$WORK/out" | head -3)"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "not one line: $(cat "$WORK/err")"
  grep -q "not a terminal" "$WORK/err" || fail "unclear: $(cat "$WORK/err")"
}

"case_$1"
echo "PASS: $1"
