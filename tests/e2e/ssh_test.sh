#!/usr/bin/env bash
# The game offered over ssh, for real: Debian's OpenSSH server on 127.0.0.1
# with a host key, a user key and a ForceCommand of the test's own, reached
# from a tmux pane by Debian's ssh client through a relay that holds each
# direction for 150 ms (a round trip of 300 ms, above the game's wait for
# the terminal's answers). A road is played to its ending: the last pane is
# exactly that of the same road played without ssh, the name is what was
# typed, and the terminal is restored on both sides when the session ends.
# Then a command asked for runs the game all the same, and a connection
# that drops ends it.
#   GAME=build/src/kradox-fighter tests/e2e/ssh_test.sh
source "$(dirname "$0")/tmux_harness.sh"

readonly NAME_PROMPT="WHAT IS YOUR NAME STRANGER?"
readonly CRY=" Get ready to fight!    "
readonly DELAY_MS=150
REAL_GAME=$(readlink -f "$GAME")
SSHD=$(command -v sshd || echo /usr/sbin/sshd)
USER_NAME=$(id -un)

skip() {
  echo "SKIP: $*"
  exit 77
}

ssh_cleanup() {
  local f
  for f in "$WORK/sshd.pid" "$WORK/relay.pid"; do
    [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  cleanup
}
trap ssh_cleanup EXIT

[ -x "$SSHD" ] || skip "no sshd here (Debian's openssh-server)"
command -v ssh >/dev/null || skip "no ssh client here (Debian's openssh-client)"
command -v ssh-keygen >/dev/null || skip "no ssh-keygen here"
command -v python3 >/dev/null || skip "no python3 for the relay"
# sshd refuses to start without its privilege separation folder.
[ -d /run/sshd ] || mkdir -p /run/sshd 2>/dev/null || skip "cannot make /run/sshd"

# The pane's state that a game must leave as it found it: the alternate
# screen, the margins, the insert, keypad and mouse modes, wrapping, origin.
pane_modes() {
  "${TM[@]}" display-message -p -t game \
    '#{alternate_on} #{scroll_region_upper} #{scroll_region_lower} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag} #{wrap_flag} #{origin_flag}'
}

# The road: the name typed at the prompt, a bout lost ("a" at each prompt:
# the challenger strikes first), go home, a key at the last screen. Keys
# sent while the screen is still on its way come late: the road waits for
# them where they would land on a reply. Checks on the way that the name is
# what was typed: the prompt's row, then the get-ready flood's rows, which
# hold the name and the battle cry only.
play() {
  local name=$1
  skip_to "$NAME_PROMPT" reply
  # The keys sent while the screen was on its way land first.
  sleep 1
  # A terminal's answers come late over the link: the cursor style's and a
  # colour's, as xterm and kitty send them. They type nothing.
  local report
  for report in $'\eP1$r2 q\e\\' $'\e]11;rgb:0000/0000/0000\e\\'; do
    "${TM[@]}" send-keys -t game -H $(printf '%s' "$report" | od -An -tx1)
  done
  local typed
  typed=$(date +%s%3N)
  type_text "$name"
  wait_for "? $name"
  echo "$2: the name's echo shown $(($(date +%s%3N) - typed)) ms after it was typed"
  sleep 0.5
  expect_row 5 "? $name"
  keys Enter
  wait_for "$name$CRY"
  # The first approach comes after a pause of a second: the flood stands.
  sleep 0.4
  local rows
  # Rows as wide as the screen (the capture drops trailing blanks).
  rows=$(screen | grep -F "${CRY% *}" | awk '{ printf "%-80s\n", $0 }') || fail "no flood"
  if printf '%s\n' "$rows" | grep -vqxE "($CRY)?($name$CRY)*($name)? *"; then
    fail "a row of the flood holds more than \"$name\" and the battle cry"
  fi
  local i
  for i in $(seq 600); do
    has "YOU LOSE" && break
    if replying; then
      answer "a"
    else
      keys Left
      sleep 0.1
    fi
  done
  has "YOU LOSE" || fail "no defeat"
  skip_to " Enter (a) Stay and fight  or (b) Go home and cry" reply
  sleep 1
  answer "b"
  # No key is sent to the last wait but the one that ends it: over the slow
  # link a key still on its way would come after the end and be echoed by
  # the server's terminal, back in its own modes.
  wait_for "Press any key to go home to you mum."
  sleep 1
  keys Left
}

# The same road without ssh: the screen, the cursor and the pane's modes it
# must end with.
start
fresh_modes=$(pane_modes)
play "Hero" "without ssh"
expect_status 0
expect_modes_restored
want_screen=$(screen)
want_cursor=$(cursor)
[ "$(pane_modes)" = "$fresh_modes" ] || fail "without ssh: pane modes $(pane_modes)"
"${TM[@]}" kill-server
rm -f "$WORK/pid" "$WORK/status" "$WORK/before" "$WORK/after"

# The server: keys made here, a config of its own, the game as its only
# command, which notes its terminal's modes before and after and its status.
ssh-keygen -q -t ed25519 -N '' -f "$WORK/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$WORK/user_key"
# As the README offers it: the key restricted, the account's command forced.
echo "restrict,pty $(cat "$WORK/user_key.pub")" >"$WORK/authorized_keys"
cat >"$WORK/serve.sh" <<SERVE
#!/bin/sh
# Outlives a hang-up, to note how the game ended (the game's own SIGHUP
# stays as found: a trap is not inherited).
trap 'hung_up=1' HUP
if [ -e "$WORK/exec_game" ]; then
  # As a ForceCommand of the game alone: the session is the game's own.
  echo \$\$ > "$WORK/game_pid"
  exec "$REAL_GAME"
fi
echo "\$TERM" > "$WORK/server_term"
stty -g > "$WORK/server_before"
LANG=C.UTF-8 LC_ALL=C.UTF-8 "$REAL_GAME"
status=\$?
echo \$status > "$WORK/game_status"
stty -g > "$WORK/server_after"
exit \$status
SERVE
chmod +x "$WORK/serve.sh"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Listening once it answers with its version line.
listening() {
  python3 - "$1" <<'PY'
import socket, sys
try:
    s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2)
    sys.exit(0 if s.recv(64).startswith(b"SSH-") else 1)
except OSError:
    sys.exit(1)
PY
}

started=
for attempt in 1 2 3; do
  port=$(free_port)
  cat >"$WORK/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $WORK/host_key
PidFile $WORK/sshd.pid
AuthorizedKeysFile $WORK/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
Match User $USER_NAME
    ForceCommand $WORK/serve.sh
    AllowTcpForwarding no
    AllowAgentForwarding no
    AllowStreamLocalForwarding no
    X11Forwarding no
    PermitTunnel no
    PermitUserRC no
CONFIG
  "$SSHD" -f "$WORK/sshd_config" -E "$WORK/sshd.log" || continue
  for i in $(seq 100); do
    [ -s "$WORK/sshd.pid" ] && break
    sleep 0.05
  done
  if [ -s "$WORK/sshd.pid" ] && listening "$port"; then
    started=1
    break
  fi
  [ -s "$WORK/sshd.pid" ] && kill "$(cat "$WORK/sshd.pid")" 2>/dev/null
  rm -f "$WORK/sshd.pid"
done
[ -n "$started" ] || skip "sshd did not start: $(tail -3 "$WORK/sshd.log" 2>/dev/null | tr '\n' ' ')"

python3 "$(dirname "$0")/slow_relay.py" "$port" "$DELAY_MS" "$WORK/relay_port" &
echo $! >"$WORK/relay.pid"
for i in $(seq 100); do
  [ -s "$WORK/relay_port" ] && break
  sleep 0.05
done
[ -s "$WORK/relay_port" ] || fail "the relay did not start"

cat >"$WORK/connect.sh" <<CONNECT
#!/bin/sh
exec ssh -q -tt -F /dev/null -p $(cat "$WORK/relay_port") -i "$WORK/user_key" \
  -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes \
  -o ConnectTimeout=30 "$USER_NAME@127.0.0.1" "\$@"
CONNECT
chmod +x "$WORK/connect.sh"
GAME="$WORK/connect.sh"

began=$(date +%s%3N)
start
wait_for "WELCOME PEOPLE"
echo "over the relay: the welcome flood shown $(($(date +%s%3N) - began)) ms after ssh started"
play "Hero" "over the relay"
expect_status 0
expect_modes_restored
[ "$(cat "$WORK/game_status" 2>/dev/null)" = 0 ] || fail "the game's status: $(cat "$WORK/game_status" 2>/dev/null)"
cmp -s "$WORK/server_before" "$WORK/server_after" ||
  fail "the server's terminal modes changed: $(cat "$WORK/server_before") -> $(cat "$WORK/server_after")"
[ "$(cat "$WORK/server_term")" = tmux-256color ] || fail "TERM on the server: $(cat "$WORK/server_term")"
got_screen=$(screen)
if [ "$got_screen" != "$want_screen" ]; then
  diff <(echo "$want_screen") <(echo "$got_screen") >&2 || true
  fail "the last screen over ssh is not the one without it"
fi
expect_cursor "$want_cursor"
[ "$(pane_modes)" = "$fresh_modes" ] || fail "pane modes $(pane_modes), found $fresh_modes"

# A command asked for runs the game all the same; and a connection that
# drops ends it.
"${TM[@]}" kill-server
rm -f "$WORK/pid" "$WORK/status" "$WORK/before" "$WORK/after" "$WORK/game_status"
touch "$WORK/exec_game"
start "echo A SHELL"
skip_to "$NAME_PROMPT" reply
has "A SHELL" && fail "the command asked for ran"
game_pid=$(cat "$WORK/game_pid")
kill -KILL "$(pid)"
for i in $(seq 200); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$game_pid" 2>/dev/null && fail "the game plays on after its connection dropped"
echo "PASS: ssh"
