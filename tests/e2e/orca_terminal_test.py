#!/usr/bin/env python3
"""--screen-reader heard through a real screen reader: Debian's Orca reads a
VTE terminal (sakura) on a private X display, in a private D-Bus session,
with speech sent to no sound device, as the page's Orca test does (its
helpers are used here). The game is started as a player starts it, by typing
its command in the terminal's shell, and plays the road of a name the
master takes for an impersonation, to its end. Orca must say the game's
lines in order, each once, and echo each key of the name as it is typed
(not the reply again at Enter).

    GAME=build/src/kradox-fighter orca_terminal_test.py

The lines expected are those the game writes on the same road in a pty of
the test's own. Exits 77 (skipped), saying why, where Orca, sakura, Xvfb,
D-Bus or xdotool is missing, or where Orca does not come up. One Orca per
user at a time: run it under `flock /tmp/kradox-orca.lock`.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "web"))
import orca_test as orca  # noqa: E402
import pty_game  # noqa: E402

NAME = "Grand Master Kradox"
LAST_LINE = "Press any key to go home to you mum."


def expected_lines():
    """The lines the game writes on this road, played in a pty."""
    g = pty_game.Game(args=("--screen-reader",))
    try:
        g.wait_for(pty_game.NAME_PROMPT)
        g.send(NAME.encode() + b"\r")
        g.wait_for(LAST_LINE)
        time.sleep(0.3)
        g.send(b"x")
        g.finish()
        text = g.out.decode().replace("\a", "")  # the bells
        return [line for line in text.split("\r\n") if line.strip()]
    finally:
        g.close()


def said_in_order(want, said):
    """The first line of `want` not said after the lines before it (several
    may come in one utterance, as one burst of output), or None."""
    speech = "\n".join(said)
    at = 0
    for line in want:
        found = speech.find(line, at)
        if found < 0:
            return line
        at = found + len(line)
    return None


def said_twice(want, said):
    speech = "\n".join(said)
    return [line for line in set(want)
            if speech.count(line) > sum(1 for w in want if line in w)]


def inside():
    want = expected_lines()
    # The reply is heard key by key as it is typed, not again at Enter.
    lines = [w for w in want if not w.startswith("?")]
    root = tempfile.mkdtemp(prefix="kradox-orca-term-")
    run = orca.Run(root)
    try:
        env, log = orca.start_orca(run)
        env.update({"LANG": "C.UTF-8", "SHELL": "/bin/bash", "PS1": "$ "})
        env.pop("LC_ALL", None)
        run.start(["sakura", "-c", "80", "-r", "25"], env=env, cwd=root)

        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                                  timeout=max(1.0, run.left())).stdout.split()
        window = xdotool("search", "--sync", "--onlyvisible", "--class", "sakura")
        assert window, "no sakura window"
        xdotool("windowfocus", "--sync", window[0])
        time.sleep(1.0)  # the shell's prompt
        xdotool("type", "--delay", "20", f"{os.path.abspath(pty_game.GAME)} --screen-reader")
        xdotool("key", "Return")
        orca.wait_for(run, "the name prompt",
                      lambda: said_in_order(lines[:lines.index(pty_game.NAME_PROMPT) + 1],
                                            orca.spoken(log)) is None, step=0.25)
        time.sleep(0.5)
        typed_from = len(orca.spoken(log))
        xdotool("type", "--delay", "200", NAME)
        xdotool("key", "Return")
        orca.wait_for(run, "the last line",
                      lambda: any(LAST_LINE in s for s in orca.spoken(log)), step=0.25)
        time.sleep(0.5)
        xdotool("type", "x")
        time.sleep(1.0)
        said = orca.spoken(log)
        everything = "\n  ".join(said)
        missing = said_in_order(lines, said)
        assert missing is None, f'Orca did not say "{missing}" in its place; it said:\n  {everything}'
        twice = said_twice(lines, said)
        assert not twice, f"Orca said {twice} more than once; it said:\n  {everything}"
        speech = "\n".join(said)
        assert speech.count(NAME) == sum(w.count(NAME) for w in lines), \
            f"the reply was said again; it said:\n  {everything}"
        # Each key as Orca echoes it: a letter by its name; for a capital,
        # typed with Shift, Orca names the Shift.
        echoed = [s.strip() for s in said[typed_from:]]
        keys = ["space" if c == " " else "left shift" if c.isupper() else c for c in NAME]
        at = 0
        for k in keys:
            while at < len(echoed) and echoed[at] != k:
                at += 1
            assert at < len(echoed), f'the key "{k}" was not echoed; it said:\n  {everything}'
            at += 1
        print("Orca said, in order:\n  " + everything)
    finally:
        orca.finish(run)
    print("e2e.orca: passed")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--inside":
        inside()
        return
    if not pty_game.GAME:
        sys.exit("set GAME to the kradox-fighter binary")
    orca.need_tools({"orca": "orca", "sakura": "sakura", "Xvfb": "xvfb", "xdotool": "xdotool",
                     "dbus-run-session": "dbus"})
    orca.in_private_bus(__file__)


if __name__ == "__main__":
    main()
