#!/usr/bin/env python3
"""How soon a key ends a pause, by key: a letter, a lone Esc and Left.

  first_byte_bench.py PAUSE_PROBE [SAMPLES]

Drives `pause_probe latency` (pauses of half an hour, each ended by a key)
through a pty; the keys take turns, SAMPLES (default 600) of each, and each
is written a few milliseconds after the pause began (and the key after an
Esc only once the Esc's 25 ms wait for more bytes is over, so that the two
are never read as one sequence). Reports, per key, the median and 99th
percentile of the time from the key's first byte written to the end of the
pause as the probe saw it (both on the monotonic clock). A lone Esc is known
to be Esc only when no more bytes follow within the decoder's wait; the pause
needs only its key-down.
"""
import os
import pty
import random
import select
import statistics
import sys
import time

KEYS = [("letter", b"x"), ("Esc", b"\x1b"), ("Left", b"\x1b[D")]


def main():
    probe = sys.argv[1]
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 600
    rfd, wfd = os.pipe()
    os.set_inheritable(wfd, True)
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        os.execv(probe, [probe, "latency", str(samples * len(KEYS)), str(wfd)])
    os.close(wfd)
    buf = b""

    def line():
        nonlocal buf
        while b"\n" not in buf:
            r, _, _ = select.select([rfd, master], [], [], 60)
            if not r:
                raise TimeoutError("the probe went silent")
            if master in r:
                data = os.read(master, 65536)
                if b"\x1b[c" in data:
                    os.write(master, b"\x1b[?62;22c")
            if rfd in r:
                buf += os.read(rfd, 4096)
        l, buf = buf.split(b"\n", 1)
        return l.decode().split()

    rng = random.Random(7)
    times = {name: [] for name, _ in KEYS}
    after_esc = False
    for i in range(samples * len(KEYS)):
        name, key = KEYS[i % len(KEYS)]
        kind, _ = line()
        assert kind == "B"
        time.sleep(rng.uniform(0.002, 0.006) + (0.05 if after_esc else 0))
        after_esc = key == b"\x1b"
        t0 = time.monotonic_ns() // 1000
        os.write(master, key)
        kind, ended = line()
        assert kind == "E"
        times[name].append(int(ended) - t0)
    os.waitpid(pid, 0)
    print("a pause ended by a key, from the key's first byte written to the pause's end")
    for name, _ in KEYS:
        t = sorted(times[name])
        print("%-7s median %7.0f us   p99 %7.0f us   (%d samples)"
              % (name, statistics.median(t), t[int(len(t) * 0.99) - 1], len(t)))


if __name__ == "__main__":
    main()
