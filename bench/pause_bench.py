#!/usr/bin/env python3
"""The CPU the real game uses while it waits.

  pause_bench.py KRADOX_FIGHTER RAW_ECHO PAUSE_PROBE [SECONDS] [RUNS]

kradox-fighter runs in a pty of 80 by 25, as a terminal would drive it (the
device-attributes query answered at once). Its CPU is read from /proc: the
scheduler's run time (/proc/PID/schedstat, nanoseconds) and utime + stime
(/proc/PID/stat, in clock ticks of 10 ms, coarse: a cross-check), over
SECONDS (default 5) at a time, RUNS times (default 3):

- at a pause: the challenge's 8 s pause after its warning (the name
  "Brudle" leads there), the screen standing still;
- at a prompt: the name prompt, the cursor shown, waiting for a key.

Beside it, in a pty of its own and over the very same seconds, the floor:
raw_echo, a program blocked in a read, which is the least a waiting process
can use here. The terminal platform's pause alone (pause_probe idle, no
game around it) is given too, for scale. The time to the first screen is
first_screen_bench.py's.
"""
import os
import sys
import time

from latency_bench import Pty
from pty_io import read_ready

CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu(pid):
    """The process's run time in ns (schedstat) and in clock ticks (stat)."""
    with open(f"/proc/{pid}/schedstat") as f:
        ns = int(f.read().split()[0])
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return ns, int(fields[11]) + int(fields[12])


class Watch:
    """CPU used by each of `ptys` over the same stretch of wall time, the
    output drained (and the queries answered) meanwhile."""

    def __init__(self, ptys):
        self.ptys = ptys

    def over(self, seconds):
        before = [cpu(p.proc.pid) for p in self.ptys]
        t0 = time.monotonic()
        end = t0 + seconds
        while time.monotonic() < end:
            for p in self.ptys:
                p.read(min(0.05, max(0, end - time.monotonic())))
        wall = time.monotonic() - t0
        after = [cpu(p.proc.pid) for p in self.ptys]
        return [((a[0] - b[0]) / 1e3 / wall, (a[1] - b[1]) / CLK_TCK * 1e6 / wall)
                for a, b in zip(after, before)]  # us of CPU per second, both ways


def wait_for(p, text, timeout, press=None):
    """Reads until `text` is on its way and the output has gone quiet,
    pressing `press` now and then (Left cuts the title's pauses short)."""
    seen = b""
    end = time.monotonic() + timeout
    while text not in seen:
        if time.monotonic() > end or not p.alive:
            raise TimeoutError(f"never saw {text!r}")
        if press:
            os.write(p.master, press)
        data = read_ready(p.master, 0.05)
        if data:
            p._take(data)
            seen = (seen + data)[-4096:]
    p.settle()


def game_waits(game, echo, seconds, runs):
    rows = {"at a pause": [], "at a prompt": [], "whole run": []}
    for _ in range(runs):
        g = Pty([game])
        floor = Pty([echo])
        watch = Watch([g, floor])
        start = [cpu(p.proc.pid) for p in (g, floor)]
        try:
            wait_for(g, b"WHAT IS YOUR NAME STRANGER?", 60, press=b"\x1b[D")
            while not g.cursor_shown:
                g.read(0.05)
            time.sleep(0.5)  # the prompt settles
            rows["at a prompt"].append(watch.over(seconds))
            os.write(g.master, b"Brudle\r")
            wait_for(g, b"YOU HAVE BEEN WARNED!", 30)
            rows["at a pause"].append(watch.over(min(seconds, 7)))
            rows["whole run"].append([((cpu(p.proc.pid)[0] - c[0]) / 1e3, 0) for p, c in
                                      zip((g, floor), start)])
        finally:
            g.close()
            floor.close()
    return rows


def probe_pause(probe, seconds):
    """The platform's pause alone: pause_probe idle, its own CPU count."""
    rfd, wfd = os.pipe()
    os.set_inheritable(wfd, True)
    p = Pty([probe, "idle", str(round(seconds)), str(wfd)], pass_fds=(wfd,))
    os.close(wfd)
    buf = b""
    end = time.monotonic() + seconds + 30
    while buf.count(b"\n") < 2 and time.monotonic() < end:
        p.read(0.05)
        while True:
            r = read_ready(rfd, 0)
            if not r:
                break
            buf += r
    p.close()
    os.close(rfd)
    cpu_us, wall_us = buf.split(b"\n")[1].split()[1:3]
    return int(cpu_us) / (int(wall_us) / 1e6)


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: pause_bench.py KRADOX_FIGHTER RAW_ECHO PAUSE_PROBE [SECONDS] [RUNS]")
    game, echo, probe = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 5.0
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    rows = game_waits(game, echo, seconds, runs)
    print(f"CPU while waiting, us of CPU per second of wall time, over {seconds:g} s, "
          f"{runs} runs (schedstat; utime+stime in brackets, 10 ms ticks)")
    print(f"{'':18}{'kradox-fighter':>22}{'floor (raw_echo)':>22}")
    for what in ("at a pause", "at a prompt"):
        for i, (g, f) in enumerate(rows[what]):
            print(f"{what + ', run ' + str(i + 1):18}{g[0]:>12.1f} [{g[1]:>6.0f}]"
                  f"{f[0]:>12.1f} [{f[1]:>6.0f}]")
    whole = ", ".join(f"{g[0] / 1e3:.1f} ms" for g, _ in rows["whole run"])
    print(f"the game's whole run (title, prompt, challenge), in all: {whole} "
          f"(the counter counts)")
    print(f"the platform's pause alone (pause_probe idle {seconds:g} s): "
          f"{probe_pause(probe, seconds):.1f} us per second; busy-waiting: 1,000,000")


if __name__ == "__main__":
    main()
