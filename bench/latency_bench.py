#!/usr/bin/env python3
"""The time from a key to the screen it brings, for the real game in a pty.

  latency_bench.py KRADOX_FIGHTER RAW_ECHO [SAMPLES]

Plays kradox-fighter through a pty of 80 by 25, as a terminal would (the
device-attributes query answered at once), and times, from the key's byte
written to the first byte of the screen update it causes:

- at a pause: Esc and a letter, each ending the pause (the next screen);
- at an echo: a letter typed into a reply, and Esc clearing the reply line.

After every sample the same key is sent to RAW_ECHO, a raw-mode program that
writes back what it reads: the floor of a round trip through a pty on this
machine, measured in the same run under the same load. Each kind gets
SAMPLES samples (default 1000); the report gives median, 99th percentile
and their ratios to the floor's.

The game is in a pause or at a prompt once its output has been quiet for a
while (the cursor shows at a prompt); pauses last a second or more, so a
key sent then always meets a pause under way. A key whose pause leads to an
unchanged screen brings no update: such presses are counted, not timed.
"""
import fcntl
import os
import random
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

from pty_io import read_ready

QUIET = 0.02  # seconds of silence after which the game waits for a key
NO_UPDATE = 0.5  # a press with no output this long brought no screen update
ESC_GAP = 0.05  # no key this soon after an Esc (twice the wait for a sequence)
ESC, LETTER = b"\x1b", b"x"
HIDE, SHOW = b"\x1b[?25l", b"\x1b[?25h"


class Pty:
    """A program on the slave side of an 80 by 25 pty; we are the terminal."""

    def __init__(self, argv, pass_fds=()):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.proc = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=slave, env=env, start_new_session=True,
            pass_fds=pass_fds,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.master = master
        self.tail = b""
        self.cursor_shown = False
        self.alive = True

    def _take(self, data):
        tail = self.tail + data
        if b"\x1b[c" in tail:
            os.write(self.master, b"\x1b[?62;22c")  # the device attributes
        hide, show = tail.rfind(HIDE), tail.rfind(SHOW)
        if hide >= 0 or show >= 0:
            self.cursor_shown = show > hide
        self.tail = tail[-8:]

    def read(self, timeout):
        """Reads what comes within `timeout`; False when nothing came."""
        data = read_ready(self.master, timeout)
        if data is None:
            return False
        if not data:
            self.alive = False
            return False
        self._take(data)
        return True

    def settle(self):
        """Reads until the output has been quiet for QUIET seconds."""
        while self.alive and self.read(QUIET):
            pass

    def press(self, key):
        """Writes `key`; the seconds to the first byte back, or None."""
        t0 = time.perf_counter_ns()
        os.write(self.master, key)
        r, _, _ = select.select([self.master], [], [], NO_UPDATE)
        t1 = time.perf_counter_ns()
        if not r:
            return None
        self.read(0)
        return (t1 - t0) / 1e9

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self.master)


class Bench:
    def __init__(self, game, echo, samples):
        self.game_argv = [game]
        self.samples = samples
        self.times = {k: [] for k in ("pause Esc", "pause letter", "echo Esc", "echo letter",
                                      "floor Esc", "floor letter")}
        self.no_update = 0
        self.games = 0
        self.echo = Pty([echo])
        time.sleep(0.2)  # raw mode set
        self.game = None
        self.name_asked = False
        self.last_esc = 0.0

    def start_game(self):
        if self.game:
            self.game.close()
        self.game = Pty(self.game_argv)
        self.games += 1
        self.name_asked = False

    def after_esc(self):
        """Waits out the time an Esc may still be held as the start of a
        sequence, then reads what its key brought once taken (a reply line
        cleared), so that no later key is timed by it."""
        gap = self.last_esc + ESC_GAP - time.monotonic()
        if gap > 0:
            time.sleep(gap)
            self.game.settle()

    def sample(self, kind, key):
        self.after_esc()
        t = self.game.press(key)
        if key == ESC:
            self.last_esc = time.monotonic()
        if t is None:
            self.no_update += 1
        else:
            self.times[kind].append(t)
        self.game.settle()
        floor = self.echo.press(key)
        if floor is not None:
            self.times["floor Esc" if key == ESC else "floor letter"].append(floor)
        while self.echo.tail[-1:] != key and self.echo.read(NO_UPDATE):
            pass  # the whole echo read back

    def want(self, kind):
        return len(self.times[kind]) < self.samples

    def untimed(self, keys):
        os.write(self.game.master, keys)
        self.game.read(NO_UPDATE)
        self.game.settle()

    def at_prompt(self):
        # A letter (its echo) then Esc (the line cleared), a few times; the
        # first Esc also clears what was typed during the pauses before.
        pairs = 2 if self.want("pause Esc") or self.want("pause letter") else self.samples
        for _ in range(pairs):
            if not (self.want("echo letter") or self.want("echo Esc")):
                break
            self.sample("echo letter", LETTER)
            self.sample("echo Esc", ESC)
        if not (self.want("echo letter") or self.want("echo Esc")):
            self.untimed(ESC)  # the pauses' letters cleared
        self.after_esc()
        answer = b"Hero" if not self.name_asked else random.choice([b"a", b"b", b"c"])
        self.name_asked = True
        self.untimed(answer + b"\r")

    def run(self):
        self.start_game()
        pause_kind = 0
        while any(self.want(k) for k in ("pause Esc", "pause letter", "echo Esc", "echo letter")):
            self.game.settle()
            if not self.game.alive:
                self.start_game()
                continue
            if self.game.cursor_shown:
                self.at_prompt()
            else:
                kinds = [k for k in ("pause Esc", "pause letter") if self.want(k)] or ["pause letter"]
                kind = kinds[pause_kind % len(kinds)]
                pause_kind += 1
                self.sample(kind, ESC if kind == "pause Esc" else LETTER)
        self.game.close()
        self.echo.close()

    def report(self):
        def stats(v):
            v = sorted(v)
            return statistics.median(v), v[min(len(v) - 1, int(len(v) * 0.99))]

        floor = {key: stats(self.times[f"floor {key}"]) for key in ("Esc", "letter")}
        print(f"kradox-fighter in a pty, {self.games} games; floor: raw-mode echo, same run")
        print(f"{'':14}{'samples':>8}{'median ms':>11}{'p99 ms':>9}"
              f"{'median/floor':>14}{'p99/floor':>11}")
        for kind in ("pause Esc", "pause letter", "echo Esc", "echo letter",
                     "floor Esc", "floor letter"):
            v = self.times[kind]
            if not v:
                continue
            med, p99 = stats(v)
            fm, fp = floor[kind.split()[1]]
            print(f"{kind:14}{len(v):>8}{med * 1e3:>11.3f}{p99 * 1e3:>9.3f}"
                  f"{med / fm:>14.2f}{p99 / fp:>11.2f}")
        print(f"presses that brought no screen update (a pause before an unchanged "
              f"screen): {self.no_update}")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: latency_bench.py KRADOX_FIGHTER RAW_ECHO [SAMPLES]")
    samples = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    random.seed(1)
    bench = Bench(sys.argv[1], sys.argv[2], samples)
    bench.run()
    bench.report()


if __name__ == "__main__":
    main()
