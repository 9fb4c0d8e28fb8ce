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
import shutil
import signal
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

import re  # noqa: E402

# An utterance in Orca's debug log, those of several lines too (each line
# after the first indented), with the voice's settings after it.
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\[? ?\{|$)", re.M | re.S)
CONTINUED = re.compile(r"\n {18}")
NAME = "Grand Master Kradox"
LAST_LINE = "Press any key to go home to you mum."


def spoken(log_path):
    try:
        with open(log_path, errors="replace") as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return [CONTINUED.sub("\n", m.group(1)) for m in UTTERANCE.finditer(text)]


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
    # The mark's line is the reply's: Orca hears the keys, then the line.
    lines = [w for w in want if not w.startswith("?")]
    root = tempfile.mkdtemp(prefix="kradox-orca-term-")
    run = orca.Run(root)
    try:
        env, prefs = orca.private_home(root)
        env.update({"LANG": "C.UTF-8", "SHELL": "/bin/bash", "PS1": "$ "})
        env.pop("LC_ALL", None)
        read, wrote = os.pipe()
        run.start(["Xvfb", "-displayfd", str(wrote), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp"], pass_fds=(wrote,), env=env)
        os.close(wrote)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            orca.skip("Xvfb did not start")
        env["DISPLAY"] = f":{display}"
        run.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
        log = os.path.join(root, "orca.log")
        run.start(["orca", "-u", prefs, f"--debug-file={log}"], env=env)
        try:
            orca.wait_for(run, "Orca",
                          lambda: any("Screen reader on" in s for s in spoken(log)))
        except AssertionError:
            orca.skip("Orca did not come up on this machine (no \"Screen reader on.\" within "
                      f"{orca.BUDGET:.0f} s); the end of its log:\n" + orca.tail(log))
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
                                            spoken(log)) is None, step=0.25)
        time.sleep(0.5)
        typed_from = len(spoken(log))
        xdotool("type", "--delay", "200", NAME)
        xdotool("key", "Return")
        orca.wait_for(run, "the last line",
                      lambda: any(LAST_LINE in s for s in spoken(log)), step=0.25)
        time.sleep(0.5)
        xdotool("type", "x")
        time.sleep(1.0)
        said = spoken(log)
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
        for p in run.procs:
            if p.args[0] == "orca" and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
        run.stop()
        for pid in orca.stray(root):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if not os.environ.get("KRADOX_ORCA_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print(f"kept {root}")
    print("e2e.orca: passed")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--inside":
        inside()
        return
    if not pty_game.GAME:
        sys.exit("set GAME to the kradox-fighter binary")
    tools = {"orca": "orca", "sakura": "sakura", "Xvfb": "xvfb", "xdotool": "xdotool",
             "dbus-run-session": "dbus"}
    missing = [pkg for tool, pkg in tools.items() if not shutil.which(tool)]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi2-core")
    if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_espeak-ng"):
        missing.append("speech-dispatcher-espeak-ng")
    if missing:
        orca.skip(f'missing: {" ".join(missing)} (bash .ci/install-deps installs them)')
    try:
        r = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__),
                            "--inside"], timeout=orca.BUDGET + 30, capture_output=True,
                           text=True)
    except subprocess.TimeoutExpired:
        sys.exit("the run took too long")
    print(r.stdout, end="")
    if r.returncode not in (0, orca.SKIP):
        print(r.stderr, end="", file=sys.stderr)
    sys.exit(r.returncode)


if __name__ == "__main__":
    main()
