#!/usr/bin/env python3
"""The time from spawn to the whole first screen, the game beside ncurses.

  first_screen_bench.py KRADOX_FIGHTER FIRST_SCREEN_CURSES [ROUNDS]

Each program is started in a pty of 80 by 25 of its own (TERM=xterm-256color,
a UTF-8 locale) and timed from just before it is spawned to the moment the
whole first screen (the welcome flood's hundred "WELCOME PEOPLE") has been
read from the pty; then it is killed. The terminal answers the game's
queries as xterm does (synchronized output unknown, a cursor style, the
device attributes last), in three ways: at once, after 150 ms (a slow
link), and never (a terminal that answers nothing). FIRST_SCREEN_CURSES is
ncurses's initscr and one refresh of the same screen, which asks nothing.
The rounds (default 30) take turns: every program and way in each round,
so that all share the machine's load. Reports medians and the game's over
ncurses's.
"""
import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

ANSWER = b"\x1b[?2026;0$y\x1bP1$r2 q\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
WHOLE = 100  # copies of the flood's text on the first screen
WAYS = [("answered at once", 0.0), ("answered after 150 ms", 0.150), ("never answered", None)]


def first_screen_ms(argv, late):
    """Spawn to the whole first screen, in ms; `late`: when the terminal
    answers the device attributes query (None: never)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                            start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    seen = b""
    due = None  # when the answer is to be written
    answered = False
    try:
        while seen.count(b"WELCOME PEOPLE") < WHOLE:
            timeout = 10 if due is None else max(0, due - time.monotonic())
            r, _, _ = select.select([master], [], [], timeout)
            if due is not None and time.monotonic() >= due:
                os.write(master, ANSWER)
                due = None
                answered = True
                continue
            if not r:
                if due is None:
                    raise TimeoutError("no first screen from %s" % argv[0])
                continue
            data = os.read(master, 65536)
            if not data:
                raise EOFError("%s ended" % argv[0])
            seen += data
            if late is not None and not answered and due is None and b"\x1b[c" in seen:
                due = time.monotonic() + late
        return (time.monotonic() - t0) * 1000
    finally:
        proc.kill()
        proc.wait()
        os.close(master)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: first_screen_bench.py KRADOX_FIGHTER FIRST_SCREEN_CURSES [ROUNDS]")
    game, curses = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    times = {(who, way): [] for who in ("game", "ncurses") for way, _ in WAYS}
    for _ in range(rounds):
        for way, late in WAYS:
            times[("game", way)].append(first_screen_ms([game], late))
            times[("ncurses", way)].append(first_screen_ms([curses], late))
    print("spawn to the whole first screen in a pty, median of %d rounds" % rounds)
    print("%-24s%12s%12s%10s" % ("the terminal", "game ms", "ncurses ms", "ratio"))
    for way, _ in WAYS:
        g = statistics.median(times[("game", way)])
        n = statistics.median(times[("ncurses", way)])
        print("%-24s%12.2f%12.2f%9.2fx" % (way, g, n, g / n))


if __name__ == "__main__":
    main()
