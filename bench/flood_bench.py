#!/usr/bin/env python3
"""A paste of random bytes into the real game, through a pty:

  flood_bench.py KRADOX_FIGHTER [MEGABYTES] [SEED]

Writes MEGABYTES (default 1) of random bytes to the terminal as fast as it
takes them, from the first screen on, reading all the game writes; then, once
the game is quiet, Ctrl+C and a key now and then until it ends (the paste's
own Ctrl+C may have left it waiting for a key). Reports the CPU seconds the game used (user + system, from its
resource usage), its exit status, the input it read, the bells and bytes it
wrote, whether the terminal's modes are as found, and the input left unread
at its end (what a shell would get). A benchmark, not a test.
"""
import fcntl
import os
import random
import resource
import select
import struct
import subprocess
import sys
import termios
import time


def main():
    game = sys.argv[1]
    size = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) > 2 else 1024 * 1024
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    flood = random.Random(seed).randbytes(size)

    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    before = termios.tcgetattr(slave)

    def child():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}
    proc = subprocess.Popen([game], stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            env=env, preexec_fn=child)
    fl = fcntl.fcntl(master, fcntl.F_GETFL)
    fcntl.fcntl(master, fcntl.F_SETFL, fl | os.O_NONBLOCK)

    out = bytearray()
    sent = 0
    started = quiet = time.monotonic()
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        want_write = sent < size and b"WELCOME" in out
        r, w, _ = select.select([master], [master] if want_write else [], [], 0.05)
        if r:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""
            out += data
            if b"\x1b[c" in data:
                os.write(master, b"\x1b[?62;22c")
        if w:
            try:
                sent += os.write(master, flood[sent : sent + 4096])
            except BlockingIOError:
                pass
        if r:
            quiet = time.monotonic()
        elif sent == size and time.monotonic() - quiet > 0.5:
            os.write(master, b"\x03x")
            quiet = time.monotonic()
        if time.monotonic() - started > 600:
            proc.kill()
    wall = time.monotonic() - started
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        out += data
    left = struct.unpack("i", fcntl.ioctl(slave, termios.FIONREAD, b"\0\0\0\0"))[0]
    restored = termios.tcgetattr(slave) == before
    code = os.waitstatus_to_exitcode(status)
    print("input written:      %d bytes of %d (seed %d)" % (sent, size, seed))
    print("exit status:        %d" % code)
    print("CPU:                %.3f s (user %.3f s, system %.3f s), %.2f s wall"
          % (usage.ru_utime + usage.ru_stime, usage.ru_utime, usage.ru_stime, wall))
    print("output:             %d bytes, %d bells" % (len(out), out.count(b"\a")))
    print("modes as found:     %s" % ("yes" if restored else "NO"))
    print("input left unread:  %d bytes" % left)


if __name__ == "__main__":
    main()
