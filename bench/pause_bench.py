#!/usr/bin/env python3
"""Measures, through a pty, what a whole process does while the game waits.

  pause_bench.py PAUSE_PROBE KRADOX_FIGHTER

- CPU time used per second of a pause running its course, and of a wait for
  a key (against 1,000 ms for a loop that busy-waits);
- the CPU of kradox-fighter itself while it waits at the name prompt;
- the time from start to the first screen of kradox-fighter (the whole
  welcome flood received), with the device-attributes query answered at
  once as terminals do, and unanswered (the game's time-out).

The time from a key to the screen it brings is latency_bench.py's, measured
on the real game.
"""
import os
import pty
import select
import statistics
import sys
import time

from pty_io import read_ready


def spawn(argv, pass_fd=None):
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        os.execv(argv[0], argv)
    return pid, master


class Terminal:
    """The master side of the pty: drains output, answers the queries."""

    def __init__(self, master, answer=True):
        self.master = master
        self.answer = answer
        self.output = b""

    def pump(self, timeout):
        data = read_ready(self.master, timeout)
        if not data:
            return False
        self.output += data
        if self.answer and b"\x1b[c" in data:
            os.write(self.master, b"\x1b[?62;22c")
        return True


def probe(probe_bin, args, driver):
    rfd, wfd = os.pipe()
    os.set_inheritable(wfd, True)
    pid, master = spawn([probe_bin] + args + [str(wfd)])
    os.close(wfd)
    term = Terminal(master)
    lines = []
    buf = b""

    def next_line(timeout=60):
        nonlocal buf
        end = time.monotonic() + timeout
        while b"\n" not in buf:
            r, _, _ = select.select([rfd, master], [], [], max(0, end - time.monotonic()))
            if not r:
                raise TimeoutError("probe silent")
            if master in r:
                term.pump(0)
            if rfd in r:
                buf += os.read(rfd, 4096)
        line, buf = buf.split(b"\n", 1)
        return line.decode().split()

    result = driver(next_line, lambda b: os.write(master, b), term)
    os.waitpid(pid, 0)
    return result


def cpu(probe_bin, mode, seconds=10):
    def drive(next_line, press, term):
        next_line()
        if mode == "wait":
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                term.pump(end - time.monotonic())
            press(b"x")
        _, cpu_us, wall_us = next_line(seconds + 30)
        return int(cpu_us), int(wall_us)

    args = ["idle", str(seconds)] if mode == "idle" else ["wait"]
    cpu_us, wall_us = probe(probe_bin, args, drive)
    return cpu_us / (wall_us / 1e6) / 1000.0  # ms of CPU per second


def first_screen(game, answer, runs=5):
    times = []
    for _ in range(runs):
        t0 = time.monotonic()
        pid, master = spawn([game])
        term = Terminal(master, answer)
        while term.output.count(b"WELCOME PEOPLE") < 100:
            if not term.pump(5):
                raise TimeoutError("no first screen")
        times.append((time.monotonic() - t0) * 1000)
        os.kill(pid, 15)
        os.waitpid(pid, 0)
        os.close(master)
    return statistics.median(times)


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def game_at_prompt(game, seconds=10):
    """CPU of the real game while it waits at the name prompt."""
    pid, master = spawn([game])
    term = Terminal(master)
    end = time.monotonic() + 30
    # Left cuts the title's pauses short; the name prompt shows the cursor.
    while not (b"WHAT IS YOUR NAME STRANGER?" in term.output and
               term.output.endswith(b"\x1b[?25h")):
        if time.monotonic() > end:
            raise TimeoutError("no name prompt")
        os.write(master, b"\x1b[D")
        term.pump(0.05)
    c0, t0 = cpu_ns(pid), time.monotonic()
    stop = t0 + seconds
    while time.monotonic() < stop:
        term.pump(stop - time.monotonic())
    used = cpu_ns(pid) - c0
    wall = time.monotonic() - t0
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    return used / 1e3 / wall  # us of CPU per second


def main():
    probe_bin, game = sys.argv[1], sys.argv[2]
    idle = cpu(probe_bin, "idle")
    wait = cpu(probe_bin, "wait")
    fs_answered = first_screen(game, True)
    fs_silent = first_screen(game, False)
    prompt = game_at_prompt(game)
    print(f"CPU while a pause runs its course: {idle * 1000:.1f} us per second "
          f"({idle:.4f} ms/s; busy-waiting: 1000 ms/s)")
    print(f"CPU while waiting for a key:       {wait * 1000:.1f} us per second "
          f"({wait:.4f} ms/s)")
    print(f"CPU of kradox-fighter at the name prompt: {prompt:.1f} us per second")
    print(f"start to first screen: {fs_answered:.1f} ms (queries answered), "
          f"{fs_silent:.1f} ms (terminal that never answers)")


if __name__ == "__main__":
    main()
