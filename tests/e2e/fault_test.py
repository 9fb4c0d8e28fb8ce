#!/usr/bin/env python3
"""The game in real ptys under faults, one group of cases a run:

  fault_test.py GROUP      (GAME names the binary)

CTest runs each group as e2e.faults.GROUP. Every case ends with the terminal
checked as found: its modes, the cursor shown, colours, margins, the kitty
flags, synchronized output and the cursor shape undone in the bytes after
the last frame, and no input left unread.
"""
import os
import signal
import sys
import time

import pty_game
from pty_game import NAME_PROMPT, TITLE, Failure, Game, Pty, signal_name

SANITIZED = os.environ.get("KRADOX_SANITIZE") == "1"
MASTER_END = "Press any key to go home to you mum."
FAR_PROMPT = "Do you want to (a)go right (b)wait or (c)attack"


def check(ok, what):
    if not ok:
        raise Failure(what)


def expect_restored(g, initial_shape=None):
    wrong = g.restored(initial_shape)
    check(not wrong, "not restored: %s" % ", ".join(wrong))


def killed_by(status, sig, g):
    """The game died of `sig` (or, for a crash under a sanitizer, of its
    report)."""
    if status == -sig:
        return True
    return SANITIZED and status == 1 and "Sanitizer" in g.stderr


# Signals -------------------------------------------------------------------

SIGNALS = [
    signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL, signal.SIGTRAP,
    signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGUSR1, signal.SIGSEGV,
    signal.SIGUSR2, signal.SIGPIPE, signal.SIGALRM, signal.SIGTERM, signal.SIGSTKFLT,
    signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
    signal.SIGPWR, signal.SIGSYS, signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX,
]


def at_drawing(g):
    """While the welcome flood is drawn."""
    g.wait_for(lambda s: len(g.out) > 0)


def at_pause(g):
    g.wait_for(TITLE)


def at_reply(g):
    """At the name prompt: the cursor shown, with its shape."""
    g.skip_to(NAME_PROMPT, reply=True)
    g.send(b"ab")
    g.wait_for("? ab")


def mid_write(g):
    """The terminal stops reading while a resize storm makes the game draw
    screen after screen: the signal comes while a write is held up."""
    g.skip_to(NAME_PROMPT, reply=True)
    storm(g, stall=True)


def mid_write_kitty(g):
    """As mid_write, in a terminal that speaks the keyboard protocol and
    synchronized output: the held-up frame began its synchronized update."""
    mid_write(g)


def after_stop(g):
    """Stopped (Ctrl+Z) and continued: back in the game's modes."""
    g.skip_to(NAME_PROMPT, reply=True)
    os.kill(g.pid, signal.SIGTSTP)
    wait_state(g, "T")
    os.kill(g.pid, signal.SIGCONT)
    wait_state(g, "S")
    g.send(b"c")
    g.wait_for("? c")


MOMENTS = [at_drawing, at_pause, at_reply, mid_write, mid_write_kitty, after_stop]


def storm(g, stall, resizes=300, held_up=True):
    # Each resize redraws the whole screen; 300 of them are more than a pty
    # holds even where REP makes the redraws short.
    g.stalled = stall
    for i in range(resizes):
        rows = 25 + i % 2
        pty_game.fcntl.ioctl(g.pty.slave, pty_game.termios.TIOCSWINSZ,
                             pty_game.struct.pack("HHHH", rows, 80, 0, 0))
        os.kill(g.pid, signal.SIGWINCH)
        time.sleep(0.004)
    if stall and held_up:
        # The game is held up writing once the pty's buffer is full.
        end = time.monotonic() + pty_game.WAIT
        while writing(g.pid) is False and time.monotonic() < end:
            time.sleep(0.02)
        if writing(g.pid) is None:
            time.sleep(2)  # the storm's output is far more than a pty holds
        else:
            check(writing(g.pid), "the game never waited to write")


def writing(pid):
    """True while the process waits for the terminal to take its output: in
    write(2), or polling one descriptor with no time limit (its wait for
    output; its wait for keys polls two)."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except PermissionError:
        return None  # not to be known here
    except OSError:
        return False
    if not fields or not fields[0].isdigit():
        return False
    nr = int(fields[0])
    return nr == 1 or (nr == 7 and int(fields[2], 16) == 1)


def wait_state(g, state):
    end = time.monotonic() + pty_game.WAIT
    while time.monotonic() < end:
        with open("/proc/%d/stat" % g.pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] == state:
                return
        g.pump(0.02)
    raise Failure("the game never reached state %s" % state)


def group_signals():
    tried = 0
    failures = []
    for moment in MOMENTS:
        for sig in SIGNALS:
            name = "%s %s" % (signal_name(sig), moment.__name__)
            g = Game(kitty=moment is mid_write_kitty)
            try:
                moment(g)
                os.kill(g.pid, sig)
                g.stalled = False
                status = g.finish()
                check(killed_by(status, sig, g), "status %s" % status)
                expect_restored(g)
                tried += 1
            except Failure as e:
                failures.append("%s: %s" % (name, e))
            finally:
                g.close()
    # Ignored at start-up (nohup, a parent's choice): still ignored.
    for sig in (signal.SIGHUP, signal.SIGPIPE, signal.SIGUSR1, signal.SIGALRM):
        g = Game(ignore=(sig,))
        try:
            at_pause(g)
            os.kill(g.pid, sig)
            g.skip_to(NAME_PROMPT, reply=True)
            os.kill(g.pid, signal.SIGTERM)
            status = g.finish()
            check(status == -signal.SIGTERM, "status %s" % status)
            expect_restored(g)
            tried += 1
        except Failure as e:
            failures.append("%s ignored: %s" % (signal_name(sig), e))
        finally:
            g.close()
    print("signal-and-moment cases: %d tried and restored, %d failed"
          % (tried, len(failures)))
    check(not failures, "\n".join(failures))


# A non-blocking terminal ------------------------------------------------------

def road_to_master_end(g, stall=False):
    g.skip_to(NAME_PROMPT, reply=True)
    if stall:
        # Another program left O_NONBLOCK on: the terminal stops reading for
        # 2 s while the game draws screen after screen.
        storm(g, stall=True, held_up=False)
        time.sleep(2)
        g.stalled = False
        g.wait_for(NAME_PROMPT)
    g.answer("Grand Master Kradox")
    g.wait_for("Do not even DARE to impersonate the Grand Master, weakling")
    g.skip_to(MASTER_END)
    time.sleep(0.3)
    g.send(b"x")
    return g.finish()


def group_nonblocking():
    plain = Game()
    try:
        check(road_to_master_end(plain) == 0, "status")
        want = plain.screen.text()
    finally:
        plain.close()
    g = Game(nonblocking=True)
    try:
        status = road_to_master_end(g, stall=True)
        check(status == 0, "status %s" % status)
        check(g.screen.text() == want,
              "last screen:\n%s\nexpected:\n%s" % (g.screen.text(), want))
        expect_restored(g)
        fl = pty_game.fcntl.fcntl(g.pty.slave, pty_game.fcntl.F_GETFL)
        check(fl & os.O_NONBLOCK, "O_NONBLOCK was taken off")
    finally:
        g.close()


# Refused before anything is touched -------------------------------------------

def expect_refused(g, others, words):
    status = g.finish()
    check(status == 1, "status %s" % status)
    lines = g.stderr.splitlines()
    check(len(lines) == 1 and words in lines[0], "stderr: %r" % g.stderr)
    check(g.out == b"", "wrote %r" % g.out[:80])
    expect_restored(g)
    for p, before in others:
        check(pty_game.modes_of(p.slave) == before, "the other terminal's modes changed")
        check(not g._readable() and not pty_game.select.select([p.master], [], [], 0.2)[0],
              "wrote to the other terminal")


def group_refusals():
    # TERM=dumb (an Emacs shell buffer, a CI log): no cursor to place.
    g = Game(env={"TERM": "dumb"})
    try:
        expect_refused(g, [], "TERM=dumb")
    finally:
        g.close()
    # Keys from one terminal, the screen on another (> /dev/pts/N).
    screen = Pty()
    before = pty_game.modes_of(screen.slave)
    g = Game(stdout=screen.slave)
    try:
        expect_refused(g, [(screen, before)], "different terminals")
    finally:
        g.close()
        screen.close()
    # TERM unset still plays, and so do keys from /dev/tty with the screen
    # on the same terminal by its own name.
    for how in ({"env": {"TERM": None}}, {"dev_tty": True}):
        g = Game(**how)
        try:
            at_reply(g)
            os.kill(g.pid, signal.SIGTERM)
            check(g.finish() == -signal.SIGTERM, "%s: status" % how)
            expect_restored(g)
        finally:
            g.close()


# Job control -----------------------------------------------------------------

class Shell:
    """An interactive shell with job control in a pty, without line editing
    so that everything it writes is plain text. What the test waits for is
    printed by arithmetic, so that the echo of the command never matches."""

    def __init__(self):
        self.pty = Pty()
        self.modes = pty_game.modes_of(self.pty.slave)
        self.game_bytes_from = None
        slave = self.pty.slave

        def child():
            os.setsid()
            pty_game.fcntl.ioctl(slave, pty_game.termios.TIOCSCTTY, 0)

        env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": os.environ["PATH"],
               "PS1": "$ ", "HOME": "/tmp"}
        self.proc = pty_game.subprocess.Popen(
            ["bash", "--norc", "--noprofile", "--noediting", "-i"], stdin=slave, stdout=slave,
            stderr=slave, env=env, preexec_fn=child, close_fds=True)
        self.out = b""
        self.mark = 0
        self.expect(b"$ ")

    def say(self, line):
        os.write(self.pty.master, line.encode() + b"\n")

    def expect(self, what, timeout=pty_game.WAIT):
        """Reads until the shell says `what` after what was expected last;
        returns what came before it."""
        end = time.monotonic() + timeout
        while what not in self.out[self.mark:]:
            if time.monotonic() > end:
                raise Failure("the shell never said %r:\n%r" % (what, self.out[-400:]))
            r, _, _ = pty_game.select.select([self.pty.master], [], [], 0.05)
            if r:
                self.out += os.read(self.pty.master, 65536)
        at = self.out.index(what, self.mark)
        said = self.out[self.mark:at]
        self.mark = at + len(what)
        return said

    def close(self):
        self.proc.kill()
        self.proc.wait()
        self.pty.close()


GAME_BYTES = (b"\x1b[", b"\x18", b"\x1bP")


def jobs(sh):
    """The shell's job list."""
    sh.say("jobs; echo JOBS-$((6*7))")
    listed = sh.expect(b"JOBS-42\r\n")
    sh.expect(b"$ ")
    return listed.split(b"\r\n", 1)[-1]


def wait_jobs(sh, done, what):
    end = time.monotonic() + pty_game.WAIT
    while time.monotonic() < end:
        listed = jobs(sh)
        if done(listed):
            return
        time.sleep(0.2)
    raise Failure("%s: %r" % (what, listed))


def wait_stopped(sh):
    wait_jobs(sh, lambda listed: b"Stopped" in listed, "the background job never stopped")


def group_job_control():
    game = pty_game.GAME
    # Started in the background it stops (SIGTTOU); kill %1 ends it at once,
    # without a byte written to the terminal or a mode changed.
    sh = Shell()
    try:
        sh.say("%s &" % game)
        sh.expect(b"$ ")
        wait_stopped(sh)
        mark = len(sh.out)
        sh.say("kill %1")
        sh.expect(b"$ ")
        wait_jobs(sh, lambda listed: listed == b"", "still a job after kill %1")
        check(b"Terminated" in sh.out[mark:], "not ended by SIGTERM: %r" % sh.out[mark:])
        check(not any(b in sh.out for b in GAME_BYTES), "wrote to the terminal: %r" % sh.out)
        check(pty_game.modes_of(sh.pty.slave) == sh.modes, "the terminal's modes changed")
    finally:
        sh.close()
    # Brought to the foreground it starts as usual.
    sh = Shell()
    try:
        sh.say("%s &" % game)
        sh.expect(b"$ ")
        wait_stopped(sh)
        sh.say("fg")
        sh.expect(b"WELCOME PEOPLE")
        sh.expect(b"WHAT IS YOUR NAME STRANGER?")
        os.write(sh.pty.master, b"\x03")  # Ctrl+C at the name prompt
        sh.expect(b"Hit any key to return to system")
        time.sleep(0.5)
        os.write(sh.pty.master, b"x")
        sh.expect(b"$ ")
        sh.say("echo FG-$((6*7))")
        sh.expect(b"FG-42\r\n")
        check(pty_game.modes_of(sh.pty.slave) == sh.modes, "the terminal's modes changed")
    finally:
        sh.close()


# A crash report ----------------------------------------------------------------

def group_crash_report():
    if not SANITIZED:
        print("SKIP: only the sanitizer build has a report to give")
        sys.exit(77)
    g = Game()
    try:
        at_reply(g)
        os.kill(g.pid, signal.SIGSEGV)
        status = g.finish()
        check("AddressSanitizer" in g.stderr and "SEGV" in g.stderr,
              "no report: %r" % g.stderr[:400])
        check(status != 0, "status %s" % status)
        expect_restored(g)
    finally:
        g.close()


# The key-down at a key's first byte ---------------------------------------------

def group_first_byte():
    # A lone Esc at a pause ends it, and still clears the reply line: the
    # letters typed before it are gone at the name prompt.
    g = Game()
    try:
        g.wait_for(TITLE)
        g.send(b"ab")
        g.send(b"\x1b")
        g.skip_to(NAME_PROMPT, reply=True, key=b"")
        g.send(b"c")
        g.wait_for("? c")
        check(g.screen.row_text(5) == "? c", "row 5: %r" % g.screen.row_text(5))
        os.kill(g.pid, signal.SIGTERM)
        g.finish()
        expect_restored(g)
    finally:
        g.close()
    # An arrow split across reads is still one arrow key.
    for attempt in range(5):
        g = Game()
        try:
            g.skip_to(NAME_PROMPT, reply=True)
            g.send(b"abc")
            g.wait_for("? abc")
            start = time.monotonic()
            g.send(b"\x1b")
            time.sleep(0.002)
            g.send(b"[")
            time.sleep(0.002)
            g.send(b"D")
            gap = time.monotonic() - start
            g.send(b"X")
            g.wait_for(lambda s: s.row_text(5) != "? abc")
            time.sleep(0.3)
            g.pump(0.1)
            if gap > 0.02:
                continue  # this machine was too slow to split it in time
            check(g.screen.row_text(5) == "? abX", "row 5: %r" % g.screen.row_text(5))
            os.kill(g.pid, signal.SIGTERM)
            g.finish()
            expect_restored(g)
            return
        finally:
            g.close()
    raise Failure("never wrote the arrow's bytes within the Esc wait")


# The cursor's own style ---------------------------------------------------------

def group_cursor_style():
    # A terminal that answers DECRQSS gets its own style back; one that does
    # not, its default.
    for style, restore in ((5, b"\x1b[5 q"), (None, b"\x1b[0 q")):
        for end in ("signal", "ending"):
            g = Game(cursor_style=style)
            try:
                if end == "signal":
                    at_reply(g)
                    os.kill(g.pid, signal.SIGTERM)
                else:
                    g.skip_to(NAME_PROMPT, reply=True)
                    g.answer("Grand Master Kradox")
                    g.skip_to(MASTER_END)
                    time.sleep(0.3)
                    g.send(b"x")
                g.finish()
                check(g.screen.shape == (style or 0), "cursor style %s, its own %s"
                      % (g.screen.shape, style))
                check(g.out.rfind(restore) > g.out.rfind(b"\x1b[4 q"), "not restored last")
                expect_restored(g, style)
            finally:
                g.close()


# A flood of input -------------------------------------------------------------

def group_flood():
    """A paste of random bytes: the game ends as usual (the paste's own
    Ctrl+C, then a key), the terminal as found, and the bells due in one
    flush sound once rather than once a refused byte."""
    import random
    paste = random.Random(3).randbytes(256 * 1024)
    g = Game()
    try:
        g.wait_for("WELCOME PEOPLE")
        sent = 0
        fl = pty_game.fcntl.fcntl(g.pty.master, pty_game.fcntl.F_GETFL)
        pty_game.fcntl.fcntl(g.pty.master, pty_game.fcntl.F_SETFL, fl | os.O_NONBLOCK)
        end = time.monotonic() + 10 * pty_game.WAIT
        quiet = time.monotonic()
        while g.proc.poll() is None and time.monotonic() < end:
            if sent < len(paste):
                try:
                    sent += os.write(g.pty.master, paste[sent:sent + 4096])
                except BlockingIOError:
                    pass
            before = len(g.out)
            g.pump(0.01)
            if len(g.out) != before:
                quiet = time.monotonic()
            elif sent == len(paste) and time.monotonic() - quiet > 0.5:
                os.write(g.pty.master, b"\x03x")
                quiet = time.monotonic()
        pty_game.fcntl.fcntl(g.pty.master, pty_game.fcntl.F_SETFL, fl)
        status = g.finish()
        check(status == 0, "status %s" % status)
        bells = g.out.count(b"\a")
        check(bells < 1000, "%d bells for %d bytes pasted" % (bells, sent))
        expect_restored(g)
    finally:
        g.close()


# A restore that knows what reached the terminal ---------------------------------

def group_partial_write():
    """A signal arrives right after a mode's bytes, in the middle of the write
    that holds them: the mode counts as set, and the restore undoes it."""
    lib = os.environ.get("CUT_WRITE", "")
    check(os.path.exists(lib), "set CUT_WRITE to the cut_write library")
    cases = [
        # name, the mode's bytes, in kitty, set only once the output scrolls
        ("scrolling margins", b"\x1b[1;24r", False, True),
        ("cursor shape", b"\x1b[4 q", False, False),
        ("kitty flags", b"\x1b[>27u", True, False),
        ("synchronized output", b"\x1b[?2026h", True, False),
    ]
    tried = 0
    for name, mode, kitty, scrolls in cases:
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1):
            env = {"LD_PRELOAD": lib, "KRADOX_CUT_AFTER": mode.decode(),
                   "KRADOX_CUT_SIGNAL": str(int(sig)),
                   "ASAN_OPTIONS": "verify_asan_link_order=0"}
            g = Game(env=env, kitty=kitty)
            try:
                try:
                    g.skip_to(NAME_PROMPT, reply=True)
                    # Margins are set only where scrolling is the cheapest
                    # way to draw: "Redo from start" repeated at the bottom.
                    if scrolls:
                        g.answer("Hero")
                        g.skip_to(FAR_PROMPT, reply=True)
                        for _ in range(10):
                            redo = g.screen.text().count("Redo from start")
                            g.send(b"a,b\r")
                            g.wait_for(lambda s: s.text().count("Redo from start") > redo)
                except Failure:
                    pass  # cut on the way: the game has ended
                status = g.finish()
                check(mode in g.out, "%s: never written" % name)
                check(status == -sig, "%s, %s: status %s" % (name, signal_name(sig), status))
                expect_restored(g)
                tried += 1
            except Failure as e:
                raise Failure("%s, %s: %s" % (name, signal_name(sig), e))
            finally:
                g.close()
    print("partial-write cases: %d tried and restored" % tried)


GROUPS = {
    "partial_write": group_partial_write,
    "flood": group_flood,
    "signals": group_signals,
    "nonblocking": group_nonblocking,
    "refusals": group_refusals,
    "job_control": group_job_control,
    "crash_report": group_crash_report,
    "first_byte": group_first_byte,
    "cursor_style": group_cursor_style,
}

if __name__ == "__main__":
    try:
        GROUPS[sys.argv[1]]()
    except Failure as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
    print("PASS: %s" % sys.argv[1])
