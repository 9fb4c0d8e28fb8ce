#!/usr/bin/env bash
# The command line and the recordings, end to end: record_test.sh CASE (GAME
# names the binary, VERSION the project's version). CTest runs each case as
# e2e.record.CASE; by hand:
#   GAME=build/src/kradox-fighter VERSION=1.0.0 tests/e2e/record_test.sh road
source "$(dirname "$0")/tmux_harness.sh"

readonly NAME_PROMPT="WHAT IS YOUR NAME STRANGER?"
readonly GO_HOME="Press any key to go home to you mum."
readonly TRY="Try 'kradox-fighter --help'."
CHECK="$(dirname "$0")/cast_check.py"

needs_asciinema() {
  command -v asciinema >/dev/null || { echo "SKIP: no asciinema"; exit 77; }
}

# The command line without a terminal. Each row: the arguments, the status,
# the standard error ("~" before it: its one line starts so); "-" for the
# arguments of a row keeps them empty. --help and --version are checked for
# their standard output below.
case_options() {
  printf 'keep me\n' >"$WORK/old.cast"
  local table
  table=$(cat <<TABLE
--bogus|2|kradox-fighter: unknown option '--bogus'\n$TRY
--help --bogus|2|kradox-fighter: unknown option '--bogus'\n$TRY
--version --record|2|kradox-fighter: option '--record' needs a file name\n$TRY
-x|2|kradox-fighter: unknown option '-x'\n$TRY
--record|2|kradox-fighter: option '--record' needs a file name\n$TRY
--record --force|2|kradox-fighter: option '--record' needs a file name\n$TRY
--force|2|kradox-fighter: option '--force' goes with '--record FILE' or '--transcript FILE'\n$TRY
--transcript|2|kradox-fighter: option '--transcript' needs a file name\n$TRY
--record $WORK/a --transcript $WORK/a|2|kradox-fighter: options '--record' and '--transcript' name the same file\n$TRY
-h -x|2|kradox-fighter: unknown option '-x'\n$TRY
--transcript $WORK/old.cast|2|kradox-fighter: cannot record in '$WORK/old.cast': the file exists (add --force to replace it)
--record $WORK/new.cast --transcript $WORK/old.cast|2|kradox-fighter: cannot record in '$WORK/old.cast': the file exists (add --force to replace it)
--transcript $WORK/new.txt|1|~kradox-fighter: 
-- --help|2|kradox-fighter: unexpected argument '--help'\n$TRY
play|2|kradox-fighter: unexpected argument 'play'\n$TRY
--record $WORK/old.cast|2|kradox-fighter: cannot record in '$WORK/old.cast': the file exists (add --force to replace it)
--record $WORK/no/such/dir.cast|2|kradox-fighter: cannot record in '$WORK/no/such/dir.cast': No such file or directory
--record $WORK|2|kradox-fighter: cannot record in '$WORK': Is a directory
--record $WORK --force|2|kradox-fighter: cannot record in '$WORK': Is a directory
--record /dev/full --force|2|kradox-fighter: cannot record in '/dev/full': No space left on device
--record $WORK/new.cast|1|~kradox-fighter: 
-|1|~kradox-fighter: 
-- |1|~kradox-fighter: 
TABLE
)
  local args status want got_status
  while IFS='|' read -r args status want; do
    [ "$args" = "-" ] && args=""
    got_status=0
    # shellcheck disable=SC2086
    timeout 10 "$GAME" $args </dev/null >"$WORK/out" 2>"$WORK/err" || got_status=$?
    [ "$got_status" = "$status" ] || fail "'$args': status $got_status, expected $status"
    [ ! -s "$WORK/out" ] || fail "'$args' wrote to standard output: $(head -3 "$WORK/out")"
    if [ "${want:0:1}" = "~" ]; then
      [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q "^${want:1}" "$WORK/err"
    else
      [ "$(cat "$WORK/err")" = "$(printf '%b' "$want")" ]
    fi || fail "'$args' said \"$(cat "$WORK/err")\""
  done <<<"$table"
  [ "$(cat "$WORK/old.cast")" = "keep me" ] || fail "an existing file was touched"
  [ ! -e "$WORK/new.cast" ] || fail "a game that did not start left its recording"
  [ ! -e "$WORK/new.txt" ] || fail "a game that did not start left its transcript"

  local a
  for a in --help -h "--help --version" "--version" -V "--version --record x.cast"; do
    timeout 10 "$GAME" $a </dev/null >"$WORK/out" 2>"$WORK/err" || fail "'$a': status $?"
    [ ! -s "$WORK/err" ] || fail "'$a' wrote to standard error: $(cat "$WORK/err")"
  done
  timeout 10 "$GAME" --help </dev/null >"$WORK/out"
  grep -q "^Usage: kradox-fighter" "$WORK/out" || fail "no usage: $(cat "$WORK/out")"
  local option
  for option in --record --transcript --force "-h, --help" "-V, --version" \
    "man 6 kradox-fighter"; do
    grep -qF -- "$option" "$WORK/out" || fail "the help does not mention $option"
  done
  [ "$(timeout 10 "$GAME" -h </dev/null)" = "$(cat "$WORK/out")" ] || fail "-h is not --help"
  # The name and the version, then the copyright and the licence, as GNU
  # programs say them.
  timeout 10 "$GAME" --version </dev/null >"$WORK/out"
  [ "$(head -1 "$WORK/out")" = "kradox-fighter ${VERSION:?}" ] ||
    fail "version: $(head -1 "$WORK/out")"
  [ "$(sed -n 2p "$WORK/out")" = "Copyright (c) 2026 the Kradox Fighter authors" ] &&
    grep -qx "License: MIT <https://opensource.org/licenses/MIT>" "$WORK/out" &&
    grep -q "NO WARRANTY" "$WORK/out" || fail "version: $(cat "$WORK/out")"
  [ "$(timeout 10 "$GAME" -V </dev/null)" = "$(cat "$WORK/out")" ] || fail "-V is not --version"
  # A usage or a version that cannot be written says so.
  for a in help version; do
    got_status=0
    timeout 10 "$GAME" --$a </dev/null >/dev/full 2>"$WORK/err" || got_status=$?
    [ "$got_status" = 1 ] || fail "--$a >/dev/full: status $got_status"
    [ "$(cat "$WORK/err")" = "kradox-fighter: cannot write the $a: No space left on device" ] ||
      fail "--$a >/dev/full said \"$(cat "$WORK/err")\""
  done
}

# In a real terminal a refused command line writes its lines and nothing
# else: no query, no mode, no hidden cursor.
case_options_terminal() {
  printf 'keep me\n' >"$WORK/old.cast"
  local args n=0 want i
  for args in "--bogus" "--record $WORK/old.cast"; do
    n=$((n + 1))
    rm -f "$WORK/go" "$WORK/status" "$WORK/before" "$WORK/after"
    cat >"$WORK/run.sh" <<RUN
while [ ! -e "$WORK/go" ]; do sleep 0.05; done
stty -g > "$WORK/before"
"$GAME" $args
echo \$? > "$WORK/status"
stty -g > "$WORK/after"
exec sleep 600
RUN
    "${TM[@]}" new-session -d -x 80 -y 25 -s "refused$n" "sh $WORK/run.sh"
    "${TM[@]}" pipe-pane -o -t "refused$n" "cat > '$WORK/bytes$n'"
    for i in $(seq 100); do
      [ "$("${TM[@]}" display-message -p -t "refused$n" '#{pane_pipe}')" = 1 ] && break
      sleep 0.05
    done
    touch "$WORK/go"
    for i in $(seq 400); do
      [ -s "$WORK/status" ] && [ -s "$WORK/after" ] && break
      sleep 0.05
    done
    [ "$(cat "$WORK/status" 2>/dev/null)" = 2 ] || fail "'$args': status $(cat "$WORK/status")"
    expect_modes_restored
    want=$({ "$GAME" $args 2>&1 </dev/null || true; } | sed 's/$/\r/')
    for i in $(seq 100); do
      [ "$(cat "$WORK/bytes$n")" = "$want" ] && break
      sleep 0.05
    done
    [ "$(cat "$WORK/bytes$n")" = "$want" ] ||
      fail "'$args' wrote more than its lines: $(od -c "$WORK/bytes$n" | head -5)"
  done
  [ "$(cat "$WORK/old.cast")" = "keep me" ] || fail "an existing file was touched"
}

# Plays the recording with asciinema in a second window of the same size;
# leaves its last screen in $WORK/played and its cursor in $WORK/played_cursor.
play_recording() {
  rm -f "$WORK/play_status"
  "${TM[@]}" new-session -d -x 80 -y 25 -s play \
    "sh -c 'asciinema play -i 0.02 \"$1\"; echo \$? > \"$WORK/play_status\"; exec sleep 600'"
  "${TM[@]}" set-option -t play status off >/dev/null
  local i
  for i in $(seq 1200); do
    [ -s "$WORK/play_status" ] && break
    sleep 0.05
  done
  [ "$(cat "$WORK/play_status" 2>/dev/null)" = 0 ] || fail "asciinema did not play $1 to its end"
  "${TM[@]}" capture-pane -p -t play >"$WORK/played"
  "${TM[@]}" display-message -p -t play '#{cursor_x} #{cursor_y}' >"$WORK/played_cursor"
}

expect_played_screen() {
  diff "$1" "$WORK/played" >&2 || fail "the recording ends on another screen than the game"
}

case_road() {
  needs_asciinema
  start "--record '$WORK/road.cast'"
  play_road_home
  expect_status 0
  expect_modes_restored
  screen >"$WORK/live"
  grep -qF "$GO_HOME" "$WORK/live" || fail "the game did not end at home"
  python3 "$CHECK" "$WORK/road.cast" "$("${TM[@]}" show-options -gv default-terminal)" >/dev/null || fail "not a whole recording"
  play_recording "$WORK/road.cast"
  expect_played_screen "$WORK/live"
  local c
  c=$(cursor | cut -d' ' -f1,2)
  [ "$(cat "$WORK/played_cursor")" = "$c" ] ||
    fail "the recording leaves the cursor at $(cat "$WORK/played_cursor"), the game at $c"
}

# The peace road (it takes no draws) played on the screen with its transcript
# written beside it and a recording too: the file is the road's transcript,
# the lines a screen reader is given, one each, the replies as submitted.
case_transcript() {
  local fixture
  fixture="$(cd "$(dirname "$0")/../scenes/transcripts" && pwd)/PeaceWithTheMaster.txt"
  [ -s "$fixture" ] || fail "no fixture"
  start "--transcript '$WORK/road.txt' --record '$WORK/road.cast'"
  skip_to "$NAME_PROMPT" reply
  # A slip taken back: the file has the name as it was sent.
  type_text "Brudlx"
  keys BSpace BSpace
  answer "le"
  local reply
  for reply in a b; do
    skip_to "?" reply
    answer "$reply"
  done
  skip_to_end
  expect_status 0
  expect_modes_restored
  diff -u "$fixture" "$WORK/road.txt" >"$WORK/diff" ||
    fail "the file is not the road's transcript: $(cat "$WORK/diff")"
  python3 "$CHECK" "$WORK/road.cast" >/dev/null || fail "not a whole recording"
}

# Cut by SIGTERM while the game waits for a reply: every event written is
# whole, and the recording plays to the screen the game showed.
case_sigterm() {
  needs_asciinema
  start "--record '$WORK/cut.cast'"
  skip_to "$NAME_PROMPT" reply
  answer "Hero"
  skip_to "(c)attack" reply
  type_text "ab"
  wait_for "? ab"
  sleep 0.3
  screen >"$WORK/live"
  kill -TERM "$(pid)"
  expect_status 143
  expect_modes_restored
  python3 "$CHECK" "$WORK/cut.cast" >/dev/null || fail "not a whole recording"
  play_recording "$WORK/cut.cast"
  expect_played_screen "$WORK/live"
}

# A file that cannot take the whole game (a file-size limit: the write is cut
# short, then refused): the recording stops, the game plays to its end, one
# line says so at the end, and the file keeps whole events only.
case_write_error() {
  cat >"$WORK/limited.sh" <<LIMITED
#!/bin/sh
ulimit -f 8
exec "$GAME" "\$@" 2> "$WORK/err"
LIMITED
  chmod +x "$WORK/limited.sh"
  local game=$GAME
  GAME="$WORK/limited.sh"
  start "--record '$WORK/full.cast'"
  GAME=$game
  play_road_home
  expect_status 0
  expect_modes_restored
  has "$GO_HOME" || fail "the game did not play to its end"
  [ "$(cat "$WORK/err")" = "kradox-fighter: the recording in '$WORK/full.cast' stopped: File too large" ] ||
    fail "said \"$(cat "$WORK/err")\""
  python3 "$CHECK" "$WORK/full.cast" >/dev/null || fail "not a whole recording"
}

# The same with a file system that is full.
case_disk_full() {
  mkdir "$WORK/small"
  mount -t tmpfs -o size=4k tmpfs "$WORK/small" 2>/dev/null ||
    { echo "SKIP: cannot mount a small tmpfs here"; exit 77; }
  trap 'umount "$WORK/small" 2>/dev/null; cleanup' EXIT
  start "--record '$WORK/small/full.cast' 2> '$WORK/err'"
  play_road_home
  expect_status 0
  expect_modes_restored
  [ "$(cat "$WORK/err")" = "kradox-fighter: the recording in '$WORK/small/full.cast' stopped: No space left on device" ] ||
    fail "said \"$(cat "$WORK/err")\""
  python3 "$CHECK" "$WORK/small/full.cast" >/dev/null || fail "not a whole recording"
}

# The repository's demo recording is whole and plays to the coward's ending.
case_demo() {
  needs_asciinema
  local demo
  demo="$(cd "$(dirname "$0")/../.." && pwd)/docs/demo.cast"
  python3 "$CHECK" "$demo" >/dev/null || fail "docs/demo.cast is not a whole recording"
  play_recording "$demo"
  grep -qF "$GO_HOME" "$WORK/played" || fail "docs/demo.cast does not end at home"
}

"case_$1"
echo "PASS: record.$1"
