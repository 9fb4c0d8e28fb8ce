#!/usr/bin/env python3
"""How soon a key ends a pause, by key: a letter, a lone Esc and Left,
straight through a pty and through tmux, side by side in one run.

  first_byte_bench.py PAUSE_PROBE [SAMPLES]

Drives `pause_probe latency` (pauses of half an hour, each ended by a key)
twice: in a pty of its own, whose device-attributes query is answered at
once, and in a tmux session (its own server, `escape-time 0`, tmux answering
the queries as it does) whose client runs in a pty driven here, so that each
key takes tmux's whole way from a terminal to a pane. The keys take turns,
SAMPLES (default 600) of each in each place, each written a few
milliseconds after the pause began (and the key after an Esc only once an
Esc's 25 ms wait for more bytes would be over, so that the two are never
read as one sequence). Reports, per key, the median and 99th percentile of
the time from the key's first byte written to the end of the pause as the
probe saw it (both on the monotonic clock), and each median over the
letter's.
"""
import os
import pty
import random
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KEYS = [("letter", b"x"), ("Esc", b"\x1b"), ("Left", b"\x1b[D")]


class Lines:
    """The probe's "B <us>" and "E <us>" lines from `fd`, the terminal side
    `master` drained (and its device attributes answered, with `answer`)
    meanwhile."""

    def __init__(self, fd, master, answer):
        self.fd, self.master, self.answer = fd, master, answer
        self.buf = b""

    def next(self):
        while b"\n" not in self.buf:
            r, _, _ = select.select([self.fd, self.master], [], [], 60)
            if not r:
                raise TimeoutError("the probe went silent")
            if self.master in r:
                data = os.read(self.master, 65536)
                if self.answer and b"\x1b[c" in data:
                    os.write(self.master, b"\x1b[?62;22c")
            if self.fd in r:
                data = os.read(self.fd, 4096)
                if not data:
                    raise EOFError("the probe ended")
                self.buf += data
        line, self.buf = self.buf.split(b"\n", 1)
        return line.decode().split()


def time_keys(lines, master, samples):
    rng = random.Random(7)
    times = {name: [] for name, _ in KEYS}
    after_esc = False
    for i in range(samples * len(KEYS)):
        name, key = KEYS[i % len(KEYS)]
        kind, _ = lines.next()
        assert kind == "B"
        time.sleep(rng.uniform(0.002, 0.006) + (0.05 if after_esc else 0))
        after_esc = key == b"\x1b"
        t0 = time.monotonic_ns() // 1000
        os.write(master, key)
        kind, ended = lines.next()
        assert kind == "E"
        times[name].append(int(ended) - t0)
    return times


def in_pty(probe, samples):
    rfd, wfd = os.pipe()
    os.set_inheritable(wfd, True)
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        os.execv(probe, [probe, "latency", str(samples * len(KEYS)), str(wfd)])
    os.close(wfd)
    times = time_keys(Lines(rfd, master, True), master, samples)
    os.waitpid(pid, 0)
    os.close(rfd)
    os.close(master)
    return times


def in_tmux(probe, samples):
    work = tempfile.mkdtemp(prefix="kradox-first-byte-")
    fifo = os.path.join(work, "lines")
    os.mkfifo(fifo)
    conf = os.path.join(work, "tmux.conf")
    with open(conf, "w") as f:
        f.write("set -s escape-time 0\nset -g status off\n")
    sock = "kradox-first-byte-%d" % os.getpid()
    tmux = ["tmux", "-L", sock, "-f", conf]
    rfd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    env = dict(os.environ, LANG="C.UTF-8", TERM="xterm-256color")
    command = "exec %s latency %d 3 3>%s" % (probe, samples * len(KEYS), fifo)
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", command], env=env,
                   check=True)
    pid, master = pty.fork()
    if pid == 0:
        os.execvpe("tmux", tmux + ["attach"], env)
    try:
        times = time_keys(Lines(rfd, master, False), master, samples)
    finally:
        subprocess.run(tmux + ["kill-server"], env=env, stderr=subprocess.DEVNULL)
        os.waitpid(pid, 0)
        os.close(rfd)
        os.close(master)
        shutil.rmtree(work)
    return times


def report(where, times):
    letter = statistics.median(times["letter"])
    for name, _ in KEYS:
        t = sorted(times[name])
        med = statistics.median(t)
        print("%-5s %-7s median %7.0f us   p99 %7.0f us   %5.2fx the letter   (%d samples)"
              % (where, name, med, t[int(len(t) * 0.99) - 1], med / letter, len(t)))


def main():
    probe = os.path.abspath(sys.argv[1])
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 600
    results = [("pty", in_pty(probe, samples))]
    if shutil.which("tmux"):
        results.append(("tmux", in_tmux(probe, samples)))
    else:
        print("tmux not found: the pty alone")
    print("a pause ended by a key, from the key's first byte written to the pause's end")
    for where, times in results:
        report(where, times)


if __name__ == "__main__":
    main()
