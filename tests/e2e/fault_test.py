#!/usr/bin/env python3
"""The game in real ptys under faults, one group of cases a run:

  fault_test.py GROUP      (GAME names the binary)

CTest runs each group as e2e.faults.GROUP. Every case ends with the terminal
checked as found: its modes, the cursor shown, colours, margins, the kitty
flags, synchronized output and the cursor shape undone in the bytes after
the last frame, and no input left unread.
"""
import os
import re
import signal
import sys
import time

import pty_game
from pty_game import NAME_PROMPT, TITLE, Failure, Game, Pty, signal_name

SANITIZED = os.environ.get("KRADOX_SANITIZE") == "1"
MASTER_END = "Press any key to go home to you mum."
FAR_PROMPT = "Do you want to (a)go right (b)wait or (c)attack"


class Skipped(Exception):
    """A case whose tool or privilege is missing here, with why."""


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
    """Stopped from outside (kill -STOP) and continued: back in the game's
    modes."""
    g.skip_to(NAME_PROMPT, reply=True)
    os.kill(g.pid, signal.SIGSTOP)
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


def break_at_reply(g):
    """Breaks the game with Ctrl+C at its next reply, then a key; its status."""
    at_reply(g)
    g.send(b"\x03")
    g.wait_for("*Break*")
    time.sleep(0.3)
    g.send(b"x")
    return g.finish()


def master_end_screen():
    """The last screen of the road to the master's end, played with nothing
    in the way: what every faulty run of that road must end on."""
    plain = Game()
    try:
        check(road_to_master_end(plain) == 0, "status")
        return plain.screen.text()
    finally:
        plain.close()


def group_nonblocking():
    want = master_end_screen()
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


# Keys typed ahead at the end ----------------------------------------------------

def fill_output(pty):
    """Fills the pty's output side as a terminal that stops reading would
    leave it: the game's next write waits."""
    fd = os.open(os.ttyname(pty.slave), os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
    try:
        # A write may be refused while a smaller one still fits, and the pty
        # makes room a little later as it moves what it holds on to its
        # master side: full once not even a byte fits for a while.
        for size in (4096, 256, 1):
            idle = 0
            while idle < 10:
                try:
                    os.write(fd, b"\0" * size)  # NUL: a terminal shows nothing for it
                    idle = 0
                except BlockingIOError:
                    idle += 1
                    time.sleep(0.02)
    finally:
        os.close(fd)


def group_type_ahead():
    """Keys typed after the key that ends the game, while it is still
    restoring the terminal (here its last write waits for a terminal that
    has stopped reading), are dropped: the shell never runs them."""
    g = Game()
    try:
        g.skip_to(NAME_PROMPT, reply=True)
        g.answer("Grand Master Kradox")
        g.wait_for("Do not even DARE to impersonate the Grand Master, weakling")
        g.skip_to(MASTER_END)
        quiet(g)
        g.stalled = True
        fill_output(g.pty)
        g.send(b"x")
        end = time.monotonic() + pty_game.WAIT
        while writing(g.pid) is False and time.monotonic() < end:
            time.sleep(0.02)
        if writing(g.pid) is None:
            time.sleep(1)  # the game reads the key at once and is then held up writing
        check(g.proc.poll() is None, "the game ended without writing its last bytes")
        check(pty_game.pending_input(g.pty.slave) == 0, "the game did not read the key")
        typed = b"echo typed ahead\r"
        g.send(typed)
        time.sleep(0.1)
        check(pty_game.pending_input(g.pty.slave) == len(typed),
              "the keys typed ahead were read while the game was held up")
        g.stalled = False
        status = g.finish()
        check(status == 0, "status %s" % status)
        expect_restored(g)  # no input left unread
        print("keys typed as the game ended: dropped")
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


def break_in_shell(sh):
    """Breaks the game with Ctrl+C at its reply, then a key: the shell runs
    the next command, with the terminal's modes as found."""
    os.write(sh.pty.master, b"\x03")
    sh.expect(b"Hit any key to return to system")
    time.sleep(0.5)
    os.write(sh.pty.master, b"x")
    sh.expect(b"$ ")
    sh.say("echo END-$((6*7))")
    sh.expect(b"END-42\r\n")
    check(pty_game.modes_of(sh.pty.slave) == sh.modes, "the terminal's modes changed")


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
        break_in_shell(sh)  # Ctrl+C at the name prompt
    finally:
        sh.close()
    ctrl_z_stops_the_game(screen_reader=False)
    ctrl_z_at_a_pause()
    ctrl_z_without_a_shell()


def ctrl_z_at_a_pause():
    """Ctrl+Z is no key: stopped and brought back within the title's first
    one-second pause, the game goes on with that pause by the clock (a key
    would have cut it at once)."""
    sh = Shell()
    try:
        sh.say(pty_game.GAME)
        sh.expect(TITLE.encode())
        shown_at = time.monotonic()
        os.write(sh.pty.master, b"\x1a")
        sh.expect(b"Stopped")
        sh.expect(b"$ ")
        sh.say("fg")
        sh.expect(b"Of....")
        waited = time.monotonic() - shown_at
        check(waited > 0.8, "the pause ended %.2f s after it began" % waited)
        sh.expect(NAME_PROMPT.encode())
        break_in_shell(sh)
    finally:
        sh.close()


def ctrl_z_without_a_shell():
    """With no shell to bring it back (the game leads its own session, as
    under an ssh ForceCommand) Ctrl+Z stops nothing: the game goes on where
    it was, drawn again."""
    g = Game()
    try:
        at_reply(g)
        g.send(b"\x1a")
        time.sleep(0.5)
        with open("/proc/%d/stat" % g.pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        check(state != "T", "stopped with no shell to go on")
        g.send(b"c")
        g.wait_for("? abc")
        check(g.screen.row_text(5) == "? abc", "row 5: %r" % g.screen.row_text(5))
        end_by_sigterm(g)
    finally:
        g.close()


def ctrl_z_stops_the_game(screen_reader):
    """Ctrl+Z typed at a reply stops the game as a job, the terminal as found
    while it is stopped; fg draws it again and the reply goes on as it
    stood. With --screen-reader the reply line is written again, and nothing
    but lines ever reaches the terminal."""
    sh = Shell()
    try:
        sh.say("%s%s" % (pty_game.GAME, " --screen-reader" if screen_reader else ""))
        began = len(sh.out)
        view = pty_game.Screen()
        lines = LineView(80, 25) if screen_reader else None

        def shown(test, what):
            end = time.monotonic() + pty_game.WAIT
            while True:
                while pty_game.select.select([sh.pty.master], [], [], 0)[0]:
                    sh.out += os.read(sh.pty.master, 65536)
                view.feed(sh.out[shown.fed:])
                if lines:
                    lines.feed(sh.out[shown.fed:])
                shown.fed = len(sh.out)
                if test():
                    return
                if time.monotonic() > end:
                    raise Failure("never %s:\n%s" % (what, lines.text() if lines else view.text()))
                r, _, _ = pty_game.select.select([sh.pty.master], [], [], 0.05)
                if r:
                    sh.out += os.read(sh.pty.master, 65536)
        shown.fed = began

        def at_prompt():
            if lines:
                return lines.line(0) == "?" and lines.line(-1) == NAME_PROMPT
            return view.visible and view.has(NAME_PROMPT)

        end = time.monotonic() + pty_game.WAIT
        while not at_prompt():
            check(time.monotonic() < end, "never at the name prompt:\n%s"
                  % (lines.text() if lines else view.text()) + repr(sh.out[-300:]))
            os.write(sh.pty.master, b"\x1b[D")
            shown(lambda: True, "")
            time.sleep(0.05)
            shown(lambda: True, "")
        os.write(sh.pty.master, b"Hero")
        if lines:
            shown(lambda: lines.line(0) == "? Hero", "typed")
        else:
            shown(lambda: view.has("? Hero"), "typed")
        os.write(sh.pty.master, b"\x1a")
        sh.expect(b"Stopped")
        stopped_at = len(sh.out)
        sh.expect(b"$ ")
        shown(lambda: True, "")
        check(not view.left_set(), "stopped with %s" % ", ".join(view.left_set()))
        check(pty_game.pending_input(sh.pty.slave) == 0, "input left unread at the stop")
        sh.say("fg")
        if lines:
            shown(lambda: len(sh.out) > stopped_at + 10 and lines.line(0) == "? Hero",
                  "the reply line again")
        else:
            shown(lambda: view.row_text(5) == "? Hero" and view.visible, "drawn again")
        os.write(sh.pty.master, b"ic")
        if lines:
            shown(lambda: lines.line(0) == "? Heroic", "Heroic")
        else:
            shown(lambda: view.row_text(5) == "? Heroic", "Heroic")
        break_in_shell(sh)
        shown(lambda: True, "")
        if screen_reader:
            wrong = not_transcript(sh.out[began:])
            check(wrong is None, "wrote %r" % wrong)
        else:
            check(not view.left_set(), "left with %s" % ", ".join(view.left_set()))
    finally:
        sh.close()


# --screen-reader -------------------------------------------------------------

# All the transcript may send: printable text, CR, LF, BS, the bell, and
# erase to the end of the line.
TRANSCRIPT_BYTES = re.compile(rb"(?:[\x20-\x7e\r\n\x08\x07]|[\xc2-\xf4][\x80-\xbf]+|\x1b\[K)+")


def not_transcript(data):
    """The first bytes of `data` that are not the transcript's own; None."""
    pos = 0
    while pos < len(data):
        m = TRANSCRIPT_BYTES.match(data, pos)
        if m is None:
            return data[pos:pos + 12]
        pos = m.end()
    return None


class LineView:
    """What a terminal that wraps as xterm does (pyte) shows of the lines."""

    def __init__(self, cols, rows):
        import pyte
        self.screen = pyte.Screen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)

    def feed(self, data):
        self.stream.feed(data)

    def line(self, dy):
        """The row `dy` rows below the cursor's (above, when negative)."""
        y = self.screen.cursor.y + dy
        return self.screen.display[y].rstrip() if 0 <= y < self.screen.lines else None

    def col(self):
        return self.screen.cursor.x

    def text(self):
        return "\n".join(r.rstrip() for r in self.screen.display)


def sr_game(cols=80, rows=25, **kw):
    g = Game(pty=Pty(rows, cols), args=("--screen-reader",), **kw)
    g.view = LineView(cols, rows)
    g.fed = 0
    return g


def sr_shown(g, test, what, timeout=pty_game.WAIT):
    """Reads until `test()` holds of what the terminal shows."""
    end = time.monotonic() + timeout
    while True:
        g.view.feed(g.out[g.fed:])
        g.fed = len(g.out)
        if test():
            return
        if time.monotonic() > end or g.proc.poll() is not None and not g._readable():
            raise Failure("never %s:\n%s" % (what, g.view.text()))
        g.pump(0.03)


def sr_to_name_prompt(g):
    """Cuts the pauses short with Left up to the name prompt."""
    end = time.monotonic() + pty_game.WAIT
    while not (g.view.line(0) == "?" and g.view.line(-1).endswith(NAME_PROMPT[-7:])):
        check(time.monotonic() < end and g.proc.poll() is None,
              "never at the name prompt:\n%s" % g.view.text())
        g.send(b"\x1b[D")
        sr_shown(g, lambda: True, "")
        t = time.monotonic() + 0.05
        while time.monotonic() < t:
            g.pump(0.01)


def sr_type(g, keys, shown_line, what):
    for k in keys:
        g.send(k)
        g.pump(0.005)
    sr_shown(g, lambda: g.view.line(0) == shown_line, what)


def expect_only_lines(g):
    wrong = not_transcript(g.out)
    check(wrong is None, "wrote %r" % wrong)


def group_screen_reader():
    try:
        import pyte  # noqa: F401
    except ImportError:
        print("SKIP: python3-pyte is not installed (bash .ci/install-deps installs it)")
        sys.exit(77)
    failures = []
    tried = 0

    def case(name, run):
        nonlocal tried
        try:
            run()
            tried += 1
        except Failure as e:
            failures.append("%s: %s" % (name, e))

    def wide_at_80():
        # 100 letters, Home, "XY": one row, the question just above it.
        g = sr_game()
        try:
            sr_to_name_prompt(g)
            letters = "abcdefghij" * 10
            for c in letters:
                g.send(c.encode())
                g.pump(0.005)
            sr_shown(g, lambda: g.view.line(0).endswith("ij") and g.view.col() == len(
                g.view.line(0)), "100 letters")
            before = len(g.out)
            for _ in range(100):
                g.send(b"\x1b[D")
                g.pump(0.01)
            sr_shown(g, lambda: g.view.col() == 2, "at the start")
            time.sleep(0.3)
            g.pump(0.05)
            print("100 Lefts over a 100-letter reply at 80 columns: %d bytes" % (len(g.out) - before))
            check(g.view.line(0) == "? " + letters[:77], "the line: %r" % g.view.line(0))
            check(g.view.line(-1) == NAME_PROMPT, "above it: %r" % g.view.line(-1))
            sr_type(g, [b"X", b"Y"], "? XY" + letters[2:77], "XY")
            check(g.view.col() == 4, "the cursor at %d" % g.view.col())
            check(g.view.line(-1) == NAME_PROMPT, "above it: %r" % g.view.line(-1))
            g.send(b"\r")
            want = "? XY" + letters[2:]
            sr_shown(g, lambda: want[:80] in g.view.text().split("\n"), "Enter")
            rows = g.view.text().split("\n")
            at = rows.index(want[:80])
            check(rows[at + 1] == want[80:], "the reply's rows: %r" % rows[at:at + 2])
            check(rows[at - 1] == NAME_PROMPT, "above it: %r" % rows[at - 1])
            end_by_sigterm(g)
            expect_only_lines(g)
        finally:
            g.close()

    def wide_at_10():
        # "Brudle the Great" in 10 columns, Home, "X".
        g = sr_game(cols=10)
        try:
            sr_to_name_prompt(g)
            name = "Brudle the Great"
            sr_type(g, [c.encode() for c in name], "?  Great", "typed")
            sr_type(g, [b"\x1b[H"], "? Brudle", "Home")
            check(g.view.line(-1) == "RANGER?", "above it: %r" % g.view.line(-1))
            sr_type(g, [b"X"], "? Xrudle", "X")
            check(g.view.col() == 3, "the cursor at %d" % g.view.col())
            g.send(b"\r")
            sr_shown(g, lambda: "he Great" in g.view.text().split("\n"), "Enter")
            rows = g.view.text().split("\n")
            at = rows.index("he Great")
            check(rows[at - 1] == "? Xrudle t", "the reply's rows: %r" % rows[at - 1:at + 1])
            end_by_sigterm(g)
            expect_only_lines(g)
        finally:
            g.close()

    def stopped_from_outside(sig):
        # "Hero", a stop, a return, "ic": "Heroic" on the reply line.
        def run():
            g = sr_game()
            try:
                sr_to_name_prompt(g)
                sr_type(g, [b"Hero"], "? Hero", "Hero")
                os.kill(g.pid, sig)
                if sig == signal.SIGSTOP:
                    wait_state(g, "T")
                os.kill(g.pid, signal.SIGCONT)
                time.sleep(0.3)
                sr_type(g, [b"ic"], "? Heroic", "Heroic")
                end_by_sigterm(g)
                expect_only_lines(g)
            finally:
                g.close()
        return run

    def broken():
        g = sr_game()
        try:
            sr_to_name_prompt(g)
            sr_type(g, [b"Her"], "? Her", "Her")
            g.send(b"\x03")
            sr_shown(g, lambda: g.view.line(-1) == "Hit any key to return to system"
                     or g.view.line(0) == "Hit any key to return to system", "the break")
            time.sleep(0.3)
            g.send(b"x")
            check(g.finish() == 0, "status")
            expect_only_lines(g)
            expect_restored(g)
        finally:
            g.close()

    def end_of_input():
        r, w = os.pipe()
        g = sr_game(stdin=r)
        os.close(r)
        try:
            os.write(w, b"Hero\x1b[D")
            os.close(w)
            check(g.finish() == 0, "status %s" % g.proc.returncode)
            expect_only_lines(g)
        finally:
            g.close()

    def fatal(sig, env=None):
        def run():
            g = sr_game(env=env)
            try:
                sr_to_name_prompt(g)
                sr_type(g, [b"ab"], "? ab", "ab")
                os.kill(g.pid, sig)
                check(killed_by(g.finish(), sig, g), "status %s" % g.proc.returncode)
                expect_only_lines(g)
                if env and env.get("TERM") == "dumb":
                    check(b"\x1b" not in g.out, "an escape on TERM=dumb")
                check(g.out.endswith(b"? ab"), "the end: %r" % g.out[-20:])
                expect_restored(g)
            finally:
                g.close()
        return run

    case("100 letters at 80 columns", wide_at_80)
    case("a name at 10 columns", wide_at_10)
    for sig in (signal.SIGSTOP, signal.SIGTSTP):
        case("%s and SIGCONT" % signal_name(sig), stopped_from_outside(sig))
    case("Ctrl+C's break", broken)
    case("end of input", end_of_input)
    for sig in SIGNALS:
        case(signal_name(sig), fatal(sig))
    case("SIGTERM on TERM=dumb", fatal(signal.SIGTERM, {"TERM": "dumb"}))
    try:
        ctrl_z_stops_the_game(screen_reader=True)
        tried += 1
    except Failure as e:
        failures.append("Ctrl+Z and fg: %s" % e)
    print("screen reader cases: %d passed, %d failed" % (tried, len(failures)))
    check(not failures, "\n".join(failures))


# Colours ---------------------------------------------------------------------

def group_colours():
    """NO_COLOR set and not empty: the terminal's own colours (SGR 0 only);
    set empty, or not set: light grey on black."""
    for value, own in ((None, False), ("", False), ("1", True)):
        g = Game(env={"NO_COLOR": value})
        try:
            at_reply(g)
            os.kill(g.pid, signal.SIGTERM)
            check(g.finish() == -signal.SIGTERM, "status")
            sgr = set(re.findall(rb"\x1b\[([0-9;]*)m", g.out))
            what = "NO_COLOR=%r: SGR %r" % (value, sorted(sgr))
            check((sgr <= {b"0", b""}) == own, what)
            check((b"0;37;40" in sgr) != own, what)
            expect_restored(g)
        finally:
            g.close()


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
    # An answer split after its Esc while the answers are still due (they
    # come 3 s late): the Esc alone raised no key-down, so the pause lasts
    # its time. Once they have all come, the same bytes unasked, split the
    # same way, are dropped whole at the name prompt: nothing is typed.
    answer = b"\x1bP1$r2 q\x1b\\"
    for attempt in range(5):
        g = Game(answers=pty_game.XTERM_ANSWERS, late=3.0)
        try:
            g.wait_for(TITLE)
            check(g.due, "the answers came before the title")
            start = time.monotonic()
            gap = send_split(g, answer, 1)
            g.wait_for("Of....")
            took = time.monotonic() - start
            g.skip_to(NAME_PROMPT, reply=True)
            while g.due:
                g.pump(0.05)
            g.pump(0.2)
            gap = max(gap, send_split(g, answer, 1))
            g.pump(0.3)
            if gap > 0.02:
                continue  # this machine was too slow to split it in time
            check(took >= 0.8, "the pause ended after %.2f s" % took)
            check(g.screen.row_text(5) == "?", "typed: %r" % g.screen.row_text(5))
            end_by_sigterm(g, 2)
            break
        finally:
            g.close()
    else:
        raise Failure("never wrote the answer's bytes within the Esc wait")
    # An arrow or a report whose rest comes after the Esc wait, as over a
    # slow link: the Esc counts (it clears the reply), the rest is dropped.
    g = Game()
    try:
        g.skip_to(NAME_PROMPT, reply=True)
        for rest, what in ((b"[D", "an arrow"), (b"_Gi=31;OK\x1b\\", "a graphics answer"),
                           (b"[1;5C", "a modified arrow")):
            g.send(b"abc")
            g.wait_for("? abc")
            g.send(b"\x1b")
            g.wait_for(lambda s: s.row_text(5) == "?")
            time.sleep(0.1)
            g.send(rest)
            g.pump(0.3)
            check(g.screen.row_text(5) == "?", "%s's rest typed: %r" % (what, g.screen.row_text(5)))
        g.send(b"X")
        g.wait_for("? X")
        end_by_sigterm(g)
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


def send_split(g, data, at):
    """Writes `data` in two parts, cut at `at`; the time between them."""
    start = time.monotonic()
    g.send(data[:at])
    time.sleep(0.002)
    g.send(data[at:])
    return time.monotonic() - start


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


# A recording's reader that goes away or stalls --------------------------------

CAST_CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cast_check.py")


def whole_cast(data, where):
    """`data` is a whole recording that ends at the game's last screen."""
    import subprocess
    import tempfile
    with tempfile.NamedTemporaryFile(suffix=".cast") as f:
        f.write(data)
        f.flush()
        done = subprocess.run([sys.executable, CAST_CHECK, f.name], capture_output=True,
                              text=True)
    check(done.returncode == 0, "%s: not a whole recording: %s" % (where, done.stderr))
    check(MASTER_END.encode() in data, "%s: the recording misses the last screen" % where)


class Reader:
    """The recording's reader: a FIFO named on the command line, or a pipe
    the game inherits and is given as /dev/fd/N (what a shell's >(command)
    passes). `full`: the pipe is filled before the game starts, so that the
    reader seems stalled from the first byte."""

    FILLER = b"#" * 4096

    def __init__(self, work, kind, full=False):
        self.kind = kind
        self.filled = 0
        if kind == "fifo":
            self.path = os.path.join(work, "reader.fifo")
            os.mkfifo(self.path)
            self.fd = os.open(self.path, os.O_RDONLY | os.O_NONBLOCK)
            self.writer = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK) if full else None
            self.pass_fds = ()
        else:
            self.fd, self.writer = os.pipe()
            os.set_blocking(self.fd, False)
            self.path = "/dev/fd/%d" % self.writer
            self.pass_fds = (self.writer,)
        if full:
            os.set_blocking(self.writer, False)
            while True:
                try:
                    self.filled += os.write(self.writer, self.FILLER)
                except BlockingIOError:
                    break
        self.got = b""

    def args(self):
        return ["--record", self.path, "--force"]

    def started(self):
        """The game holds its own end now."""
        if self.writer is not None:
            os.close(self.writer)
            self.writer = None

    def read(self, most=1 << 20):
        try:
            self.got += os.read(self.fd, most)
        except BlockingIOError:
            pass

    def read_all(self, quiet=1.0):
        """Reads until nothing comes for `quiet` seconds or the writer is gone."""
        end = time.monotonic() + quiet
        while time.monotonic() < end:
            try:
                data = os.read(self.fd, 1 << 20)
            except BlockingIOError:
                time.sleep(0.01)
                continue
            if not data:
                return
            self.got += data
            end = time.monotonic() + quiet

    def recording(self):
        return self.got[self.filled:]

    def close(self):
        for fd in (self.fd, self.writer):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.fd = self.writer = None


def reader_gone_at_header(g, r):
    pty_game.select.select([r.fd], [], [], pty_game.WAIT)
    r.close()


def reader_gone_mid_flood(g, r):
    """As head -c 1000: gone after the first thousand bytes, while the
    welcome is drawn."""
    end = time.monotonic() + pty_game.WAIT
    while len(r.got) < 1000 and time.monotonic() < end:
        g.pump(0.01)
        r.read(1000 - len(r.got))
    r.close()


def reader_gone_at_reply(g, r):
    at_reply(g)
    g.send(b"\x7f\x7f")
    g.wait_for(lambda s: "? ab" not in s.text())
    r.read()
    r.close()


def group_recording_reader():
    import tempfile
    work = tempfile.mkdtemp(prefix="kradox-reader-")
    want = master_end_screen()
    tried = 0
    failures = []

    def run(name, kind, full, play):
        nonlocal tried
        for leftover in os.listdir(work):
            os.unlink(os.path.join(work, leftover))
        r = Reader(work, kind, full)
        g = Game(args=r.args(), pass_fds=r.pass_fds)
        r.started()
        try:
            play(g, r)
            expect_restored(g)
            tried += 1
        except Failure as e:
            failures.append("%s (%s): %s" % (name, kind, e))
        finally:
            g.close()
            r.close()

    def gone(moment):
        def play(g, r):
            moment(g, r)
            status = road_to_master_end(g)
            check(status == 0, "status %s" % status)
            check(g.screen.text() == want, "last screen:\n%s" % g.screen.text())
            check(g.stderr == "kradox-fighter: the recording in '%s' stopped: Broken pipe\n"
                  % r.path, "stderr: %r" % g.stderr)
        return play

    def stalled_road(g, r):
        g.skip_to(NAME_PROMPT, reply=True)
        g.answer("Grand Master Kradox")
        g.skip_to(MASTER_END)
        time.sleep(0.3)
        g.send(b"x")
        last_key = time.monotonic()
        status = g.finish()
        check(status == 0, "status %s" % status)
        check(g.screen.text() == want, "last screen:\n%s" % g.screen.text())
        check(g.stderr.startswith("kradox-fighter: the recording in '%s' stopped: its reader "
                                  "left the last " % r.path) and g.stderr.count("\n") == 1,
              "stderr: %r" % g.stderr)
        print("  stalled reader (%s): the game ended %.2f s after the last key was read"
              % (r.kind, time.monotonic() - last_key))

    def stalled_break(g, r):
        """Ctrl+C and keys still work while the reader takes nothing."""
        check(break_at_reply(g) == 0, "status")
        check("stopped: its reader left the last " in g.stderr, "stderr: %r" % g.stderr)

    def stalled_then_drained(g, r):
        """The reader takes nothing during the game, then all at the end:
        the recording is whole."""
        g.skip_to(NAME_PROMPT, reply=True)
        g.answer("Grand Master Kradox")
        g.skip_to(MASTER_END)
        time.sleep(0.3)
        g.send(b"x")
        r.read_all()
        status = g.finish()
        check(status == 0, "status %s" % status)
        check(g.stderr == "", "stderr: %r" % g.stderr)
        whole_cast(r.recording(), "drained at the end")

    def signal_while(sig, moment):
        def play(g, r):
            moment(g, r)
            at_reply(g)
            os.kill(g.pid, sig)
            status = g.finish()
            check(status == -sig, "%s: status %s" % (signal_name(sig), status))
        return play

    def live(g, r):
        g.wait_for(TITLE)
        r.read()

    for kind in ("fifo", "pipe"):
        run("reader gone at the header", kind, False, gone(reader_gone_at_header))
        run("reader gone mid-flood", kind, False, gone(reader_gone_mid_flood))
        run("reader gone at the name prompt", kind, False, gone(reader_gone_at_reply))
        run("stalled reader, the road home", kind, True, stalled_road)
        run("stalled reader, Ctrl+C", kind, True, stalled_break)
        run("stalled reader drained at the end", kind, True, stalled_then_drained)
        # SIGPIPE from outside still ends the game as any fatal signal does.
        for state, moment in (("live", live), ("gone", reader_gone_at_header),
                              ("stalled", lambda g, r: None)):
            run("SIGPIPE from outside, reader %s" % state, kind, state == "stalled",
                signal_while(signal.SIGPIPE, moment))
        run("SIGTERM, reader stalled", kind, True,
            signal_while(signal.SIGTERM, lambda g, r: None))
    # As a user types it: bash's >(head -c 1000), Ctrl+C at the name prompt.
    sh = Shell()
    try:
        err = os.path.join(work, "err")
        sh.say("%s --record >(head -c 1000 >/dev/null) --force 2>%s; echo STATUS-$((6*7))-$?"
               % (pty_game.GAME, err))
        sh.expect(NAME_PROMPT.encode())
        time.sleep(0.5)
        os.write(sh.pty.master, b"\x03")
        sh.expect(b"Hit any key to return to system")
        time.sleep(0.5)
        os.write(sh.pty.master, b"x")
        sh.expect(b"STATUS-42-")
        status = sh.expect(b"\r\n")
        with open(err) as f:
            said = f.read()
        os.unlink(err)
        check(status == b"0", "status %r" % status)
        check(re.fullmatch(r"kradox-fighter: the recording in '/dev/fd/\d+' stopped: "
                            r"Broken pipe\n", said), "stderr: %r" % said)
        check(pty_game.modes_of(sh.pty.slave) == sh.modes, "the terminal's modes changed")
        tried += 1
    except Failure as e:
        failures.append(">(head -c 1000) from bash: %s" % e)
    finally:
        sh.close()
    os.rmdir(work)
    print("recording-reader cases: %d tried and restored, %d failed" % (tried, len(failures)))
    check(not failures, "\n".join(failures))


# The recording's file -------------------------------------------------------

def refused_untouched(g, status, words):
    """Refused with one line holding `words`, before the terminal was touched."""
    got = g.finish()
    check(got == status, "status %s, expected %s" % (got, status))
    # With the standard error on the terminal, that line is all it gets.
    said = g.stderr if g.proc.stderr else g.out.decode("utf-8", "replace")
    lines = said.splitlines()
    check(len(lines) == 1 and words in lines[0], "stderr: %r" % said)
    check(g.out == b"" or not g.proc.stderr and g.out == lines[0].encode() + b"\r\n",
          "wrote to the terminal: %r" % g.out[:80])
    expect_restored(g)


def played_and_ended(g):
    at_reply(g)
    os.kill(g.pid, signal.SIGTERM)
    status = g.finish()
    check(status == -signal.SIGTERM, "status %s" % status)
    expect_restored(g)


# Answers and reports, whenever they come ------------------------------------------

GET_READY = " Get ready to fight!"
# Without a key, the title screen's pauses last 6 s (18 ticks a second of
# an 18.2 Hz clock: 5.93 s); a pause cut short would take a second off.
TITLE_PAUSES = 5.7


def name_typed(g, name, shown=""):
    """Types the rest of the name at the prompt, where `shown` of it stands
    already, and checks it is what the game took."""
    g.send(name[len(shown):].encode())
    g.wait_for("? " + name)
    check(g.screen.row_text(5) == "? " + name, "row 5: %r" % g.screen.row_text(5))
    g.send(b"\r")
    g.wait_for(name + GET_READY)
    quiet(g)
    # The flood's rows hold the name and the battle cry, nothing else.
    cry = re.escape(GET_READY + "    ")
    row = re.compile("(?:%s)?(?:%s%s)*(?:%s)? *" % (cry, re.escape(name), cry, re.escape(name)))
    rows = ["".join(r) for r in g.screen.cells if GET_READY in "".join(r)]
    check(rows, "no flood")
    for r in rows:
        check(row.fullmatch(r), "a row of the flood: %r" % r.rstrip())


def quiet(g, for_s=0.4):
    """Reads until the game has written nothing for a while (a pause)."""
    last = len(g.out)
    since = time.monotonic()
    end = since + pty_game.WAIT
    while time.monotonic() - since < for_s and time.monotonic() < end:
        g.pump(0.05)
        if len(g.out) != last:
            last = len(g.out)
            since = time.monotonic()


def end_by_sigterm(g, initial_shape=None):
    os.kill(g.pid, signal.SIGTERM)
    status = g.finish()
    check(status == -signal.SIGTERM, "status %s" % status)
    expect_restored(g, initial_shape)


def contents(path):
    with open(path, "rb") as f:
        return f.read()


# How many games start at once on one file.
STARTS = 60


def launched(command, **how):
    """The game started by `command` (a wrapper that ends in exec'ing it) in
    a pty of its own."""
    game = pty_game.GAME
    pty_game.GAME = command[0]
    try:
        return Game(args=command[1:], **how)
    finally:
        pty_game.GAME = game


def held_back(fifo, args, **how):
    """The game with `args`, started once it has read a line from the FIFO
    `fifo`."""
    return launched(["/bin/sh", "-c", 'read _ < "$0"; exec "$@"', fifo, pty_game.GAME] + args,
                    **how)


def waits_at(pid, fifo):
    """True once the process `pid` reads its keys from `fifo`."""
    try:
        return os.stat("/proc/%d/fd/0" % pid).st_ino == os.stat(fifo).st_ino
    except OSError:
        return False


def as_nobody(args):
    """The game with `args`, played by the user nobody."""
    return launched(["setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", "--",
                     pty_game.GAME] + args)


class FolderEvents:
    """The names made in a folder (created, or moved there) while it is
    watched, in order, from inotify."""

    def __init__(self, folder):
        import ctypes
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.folder = folder

    def __enter__(self):
        in_create, in_moved_to, in_nonblock = 0x100, 0x80, 0o4000
        self.fd = self.libc.inotify_init1(in_nonblock)
        check(self.fd >= 0, "inotify")
        check(self.libc.inotify_add_watch(self.fd, self.folder.encode(),
                                          in_create | in_moved_to) >= 0, "inotify watch")
        return self

    def names(self):
        import struct
        data = b""
        while True:
            try:
                data += os.read(self.fd, 65536)
            except BlockingIOError:
                break
        found = []
        while data:
            _, _, _, length = struct.unpack("iIII", data[:16])
            found.append(data[16:16 + length].rstrip(b"\0").decode())
            data = data[16 + length:]
        return found

    def __exit__(self, *exc):
        os.close(self.fd)


def group_recording_file():
    import shutil
    import subprocess
    import tempfile
    work = tempfile.mkdtemp(prefix="kradox-file-")
    cast = os.path.join(work, "game.cast")
    old = b"keep me\n"
    tried = 0
    failures = []

    def fresh():
        for name in os.listdir(work):
            path = os.path.join(work, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.unlink(path)
        with open(cast, "wb") as f:
            f.write(old)

    def case(name, run):
        nonlocal tried
        fresh()
        try:
            run()
            tried += 1
        except Skipped as e:
            print("skipped '%s': %s" % (name, e))
        except Failure as e:
            failures.append("%s: %s" % (name, e))

    def left_alone(what):
        check(contents(cast) == old, "%s: the file was touched" % what)
        check(os.listdir(work) == ["game.cast"], "%s: left %s" % (what, os.listdir(work)))

    # A start refused after the command line was read leaves FILE as it was.
    def refused_start(how, words):
        def run():
            screen = Pty()
            extra = {"stdout": screen.slave} if how == "split" else {"env": {"TERM": "dumb"}}
            g = Game(args=["--record", cast, "--force"], **extra)
            try:
                refused_untouched(g, 1, words)
                left_alone(how)
            finally:
                g.close()
                screen.close()
        return run

    case("--force, TERM=dumb", refused_start("dumb", "TERM=dumb"))

    def refused_transcript():
        text = os.path.join(work, "game.txt")
        g = Game(args=["--record", cast, "--transcript", text, "--force"], env={"TERM": "dumb"})
        try:
            refused_untouched(g, 1, "TERM=dumb")
            left_alone("a transcript too")
        finally:
            g.close()

    case("--force with a transcript, TERM=dumb", refused_transcript)
    case("--force, split terminals", refused_start("split", "different terminals"))

    def refused_start_no_terminal():
        done = subprocess.run([pty_game.GAME, "--record", cast, "--force"],
                              stdin=subprocess.DEVNULL, capture_output=True)
        check(done.returncode == 1, "status %s" % done.returncode)
        left_alone("output not a terminal")

    case("--force, output not a terminal", refused_start_no_terminal)

    # A link is replaced with --force, never followed; refused without.
    def link(target, force):
        def run():
            os.unlink(cast)
            aim = os.path.join(work, target)
            os.symlink(aim, cast)
            g = Game(args=["--record", cast] + (["--force"] if force else []))
            try:
                if not force:
                    refused_untouched(g, 2, "the file exists (add --force to replace it)")
                    check(os.readlink(cast) == aim, "the link changed")
                    return
                played_and_ended(g)
            finally:
                g.close()
            check(not os.path.islink(cast), "the link is still there")
            check(contents(cast).startswith(b'{"version": 2'), "not a recording")
            check(not os.path.exists(os.path.join(work, "nowhere")), "the link was followed")
            if target == "target":
                check(contents(aim) == old, "the link's target was written")
            check(sorted(os.listdir(work)) == sorted(["game.cast"] + (
                ["target"] if target == "target" else [])), "left %s" % os.listdir(work))
        return run

    for target in ("target", "nowhere"):
        for force in (True, False):
            def with_target(target=target, force=force):
                if target == "target":
                    with open(os.path.join(work, "target"), "wb") as f:
                        f.write(old)
                link(target, force)()
            case("a link to %s%s" % (target, ", --force" if force else ""), with_target)

    # A second game recording in the same file is refused while the first runs.
    def second_game(force):
        def run():
            first = Game(args=["--record", cast, "--force"])
            try:
                at_reply(first)
                second = Game(args=["--record", cast] + (["--force"] if force else []))
                try:
                    # Adding --force would not help: the line does not say so.
                    refused_untouched(second, 2, "another game is recording in it")
                finally:
                    second.close()
                os.kill(first.pid, signal.SIGTERM)
                check(first.finish() == -signal.SIGTERM, "the first game's status")
                expect_restored(first)
            finally:
                first.close()
            done = subprocess.run([sys.executable, CAST_CHECK, cast], capture_output=True)
            check(done.returncode == 0, "the first game's recording: %r" % done.stdout)
        return run

    case("a second game, --force", second_game(True))
    case("a second game", second_game(False))

    # The game's own terminal, by any name, is refused before it is touched.
    for name, force in (("/dev/tty", True), ("/dev/tty", False), ("/dev/stdout", True),
                        ("/dev/stdin", True), ("/dev/stderr", True), ("pty", True)):
        def own(name=name, force=force):
            p = Pty()
            path = os.ttyname(p.slave) if name == "pty" else name
            g = Game(pty=p, args=["--record", path] + (["--force"] if force else []),
                     stderr_to_terminal=name == "/dev/stderr")
            try:
                refused_untouched(g, 2, "it is the game's own terminal")
            finally:
                g.close()
        case("own terminal %s%s" % (name, ", --force" if force else ""), own)

    # Keys from a pipe: that pipe is no place for the recording either.
    def own_input():
        keys_read, keys_write = os.pipe()
        g = Game(stdin=keys_read, args=["--record", "/dev/stdin", "--force"])
        os.close(keys_read)
        try:
            refused_untouched(g, 2, "it is the game's own input")
        finally:
            g.close()
            os.close(keys_write)

    case("own input /dev/stdin, --force", own_input)

    # A FIFO is written into, never replaced; so is /dev/null.
    def fifo():
        os.unlink(cast)
        os.mkfifo(cast)
        reader = os.open(cast, os.O_RDONLY | os.O_NONBLOCK)
        got = b""
        g = Game(args=["--record", cast, "--force"])
        try:
            at_reply(g)
            os.kill(g.pid, signal.SIGTERM)
            check(g.finish() == -signal.SIGTERM, "status")
            expect_restored(g)
            while True:
                data = os.read(reader, 1 << 20)
                if not data:
                    break
                got += data
        finally:
            g.close()
            os.close(reader)
        check(pty_game.stat.S_ISFIFO(os.lstat(cast).st_mode), "the FIFO was replaced")
        check(got.startswith(b'{"version": 2') and got.endswith(b"\n"), "read %r" % got[:80])

    case("a FIFO, --force", fifo)

    def dev_null():
        g = Game(args=["--record", "/dev/null", "--force"])
        try:
            played_and_ended(g)
            check(g.stderr == "", "stderr: %r" % g.stderr)
        finally:
            g.close()
        check(pty_game.stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null replaced")

    case("/dev/null, --force", dev_null)

    # Appended: a file cut during the game gets no hole of NUL bytes.
    def cut_meanwhile():
        os.unlink(cast)
        g = Game(args=["--record", cast])
        try:
            g.wait_for(TITLE)
            os.truncate(cast, 0)
            at_reply(g)
            os.kill(g.pid, signal.SIGTERM)
            g.finish()
            expect_restored(g)
        finally:
            g.close()
        data = contents(cast)
        check(data and b"\0" not in data, "%d NUL bytes in %d" % (data.count(b"\0"), len(data)))

    case("a file cut during the game", cut_meanwhile)

    # The transcript's file holds each line as soon as it is said: a game
    # killed at the name prompt leaves every line up to the prompt's mark.
    # Into a FIFO whose reader never reads, the game is never held up.
    def transcript_killed(fifo):
        def run():
            path = os.path.join(work, "game.txt")
            reader = None
            if fifo:
                os.mkfifo(path)
                reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
            g = Game(args=["--transcript", path] + (["--force"] if fifo else []))
            try:
                at_reply(g)
                if not fifo:
                    said = contents(path).decode()
                    check(said.endswith("WHAT IS YOUR NAME STRANGER?\n?\n"), "said %r" % said)
                    check(said.startswith("WELCOME PEOPLE [100 times]\n"), "said %r" % said)
                end_by_sigterm(g)
            finally:
                g.close()
                if reader is not None:
                    os.close(reader)
        return run

    case("a transcript, killed at the name prompt", transcript_killed(False))
    case("a transcript into a FIFO never read", transcript_killed(True))

    # Many games started at the same instant on one file with --force:
    # exactly one records, the others are refused with a true line before
    # their terminal is touched. The replaced file's mode and owner stay.
    def many_at_once(env=None):
        os.chmod(cast, 0o600)
        os.chown(cast, 65534, 65534)
        go = os.path.join(work, ".go")
        os.mkfifo(go)
        gate = os.open(go, os.O_RDWR)
        games = [held_back(go, ["--record", cast, "--force"], env=env) for _ in range(STARTS)]
        try:
            # Once every game waits at the gate, one line each lets them all go.
            end = time.monotonic() + pty_game.WAIT
            while not all(waits_at(g.pid, go) for g in games) and time.monotonic() < end:
                time.sleep(0.01)
            os.write(gate, b"\n" * STARTS)
            os.unlink(go)
            while sum(g.proc.poll() is None for g in games) > 1 and time.monotonic() < end:
                for g in games:
                    g.pump(0)
                time.sleep(0.01)
            playing = [g for g in games if g.proc.poll() is None]
            check(len(playing) == 1, "%d of %d games play" % (len(playing), STARTS))
            for g in games:
                if g is not playing[0]:
                    refused_untouched(g, 2, "cannot record in '%s': another game is recording"
                                      " in it" % cast)
            played_and_ended(playing[0])
        finally:
            os.close(gate)
            for g in games:
                g.close()
        done = subprocess.run([sys.executable, CAST_CHECK, cast], capture_output=True)
        check(done.returncode == 0, "the recording: %r" % done.stdout)
        st = os.stat(cast)
        check(pty_game.stat.S_IMODE(st.st_mode) == 0o600, "mode %o" % st.st_mode)
        check((st.st_uid, st.st_gid) == (65534, 65534), "owner %d:%d" % (st.st_uid, st.st_gid))
        check(os.listdir(work) == ["game.cast"], "left %s" % os.listdir(work))

    case("%d games at once, --force" % STARTS, many_at_once)

    # A player who cannot read a file cannot replace it, as it may be a
    # recording in progress; nor one that is (made unreadable to them).
    def unreadable(recording):
        def run():
            if os.geteuid() != 0 or not shutil.which("setpriv"):
                raise Skipped("needs root and setpriv to play as another user")
            shared = os.path.join(work, "shared")
            os.mkdir(shared, 0o777)
            os.chmod(shared, 0o777)
            os.chmod(work, 0o755)
            mine = os.path.join(shared, "game.cast")
            with open(mine, "wb") as f:
                f.write(old)
            os.chmod(mine, 0o600)
            first = Game(args=["--record", mine, "--force"]) if recording else None
            try:
                if first:
                    at_reply(first)
                before = os.stat(mine)
                other = as_nobody(["--record", mine, "--force"])
                try:
                    refused_untouched(other, 2, "it cannot be opened to tell whether another"
                                      " game is recording in it")
                finally:
                    other.close()
                after = os.stat(mine)
                check((after.st_ino, after.st_dev) == (before.st_ino, before.st_dev),
                      "the file was replaced")
                if first:
                    end_by_sigterm(first)
            finally:
                if first:
                    first.close()
            if not recording:
                check(contents(mine) == old, "the file was touched")
        return run

    case("another user's unreadable file, --force", unreadable(False))
    case("another user's recording in progress, --force", unreadable(True))

    # --force works on every name that works without it, the longest too.
    for length in (240, 250, 255):
        def longest(length=length):
            name = os.path.join(work, "n" * length)
            for force in (False, True):
                g = Game(args=["--record", name] + (["--force"] if force else []))
                try:
                    played_and_ended(g)
                finally:
                    g.close()
                done = subprocess.run([sys.executable, CAST_CHECK, name], capture_output=True)
                check(done.returncode == 0, "%s: the recording: %r" % (force, done.stdout))
            check(sorted(os.listdir(work)) == sorted(["game.cast", "n" * length]),
                  "left %s" % os.listdir(work))
        case("a name of %d bytes, with and without --force" % length, longest)

    # Without /proc, no name shows in the folder before the game starts: a
    # game refused as it starts leaves no trace there, one that plays makes
    # its file's name and nothing else.
    def without_proc(force, starts, unnamed=None):
        """`unnamed`: the preloaded library closes the ways to name an unnamed
        file (/proc stays); otherwise /proc is hidden."""
        def run():
            hide = []
            if unnamed is None:
                if os.geteuid() != 0 or not shutil.which("unshare"):
                    raise Skipped("needs root and unshare to hide /proc")
                if SANITIZED:
                    raise Skipped("the sanitizers' runtime reads /proc")
                hide = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /proc && exec "$@"',
                        "sh"]
            if not force:
                os.unlink(cast)
            args = ["--record", cast] + (["--force"] if force else [])
            env = dict(unnamed or {})
            if not starts:
                env["TERM"] = "dumb"
            with FolderEvents(work) as events:
                g = launched(hide + [pty_game.GAME] + args, env=env)
                try:
                    if starts:
                        played_and_ended(g)
                    else:
                        refused_untouched(g, 1, "TERM=dumb")
                finally:
                    g.close()
                names = events.names()
            if not starts:
                check(names == [], "names made: %s" % names)
                check(os.listdir(work) == (["game.cast"] if force else []),
                      "left %s" % os.listdir(work))
            elif not force:
                check(names == ["game.cast"], "names made: %s" % names)
            else:
                # Replacing takes a hidden name for a moment as the game starts.
                check(len(names) == 2 and names[1] == "game.cast" and names[0].startswith("."),
                      "names made: %s" % names)
        return run

    for force in (False, True):
        for starts in (False, True):
            case("without /proc, %s%s" % ("played" if starts else "refused",
                                          ", --force" if force else ""),
                 without_proc(force, starts))

    # Where no unnamed file can be named (an older kernel, no /proc, no
    # privilege) or made at all, the file is made only as the game starts,
    # and of games started at once still exactly one records.
    lib = os.environ.get("NO_UNNAMED_LINK", "")
    if not os.path.exists(lib):
        print("skipped the cases without unnamed files: set NO_UNNAMED_LINK to the library")
    else:
        for tmpfile in ("0", "1"):
            unnamed = {"LD_PRELOAD": lib, "KRADOX_NO_TMPFILE": tmpfile,
                       "ASAN_OPTIONS": "verify_asan_link_order=0"}
            what = "no unnamed file" if tmpfile == "1" else "no way to name an unnamed file"
            for force in (False, True):
                for starts in (False, True):
                    case("%s, %s%s" % (what, "played" if starts else "refused",
                                       ", --force" if force else ""),
                         without_proc(force, starts, unnamed))
            case("%s, %d games at once, --force" % (what, STARTS),
                 lambda unnamed=unnamed: many_at_once(unnamed))

    shutil.rmtree(work)
    print("recording-file cases: %d tried, %d failed" % (tried, len(failures)))
    check(not failures, "\n".join(failures))


# Descriptors 0, 1 and 2 closed -------------------------------------------------

def group_descriptors():
    import subprocess
    import tempfile
    work = tempfile.mkdtemp(prefix="kradox-fds-")
    tried = 0
    failures = []
    # With no keyboard, the game plays as with </dev/null: to the name
    # prompt, where the keys run out.
    quiet = Game(stdin=subprocess.DEVNULL)
    try:
        check(quiet.finish() == 0, "</dev/null: status")
        want = quiet.screen.text()
    finally:
        quiet.close()

    for closed in ((0,), (0, 2), (2,), (1,), (0, 1, 2)):
        for record in (False, True):
            name = "closed %s%s" % (closed, ", recording" if record else "")
            cast = os.path.join(work, "game%d.cast" % tried)
            args = ["--record", cast] if record else []
            g = Game(args=args, closed=closed)
            try:
                if 1 in closed:
                    status = g.finish()
                    check(status == 1, "status %s" % status)
                    check(2 in closed or "the output is not a terminal" in g.stderr,
                          "stderr: %r" % g.stderr)
                    check(not os.path.exists(cast), "a game never started left its recording")
                elif 0 in closed:
                    status = g.finish()
                    check(status == 0, "status %s" % status)
                    check(g.screen.text() == want, "screen:\n%s" % g.screen.text())
                else:
                    check(break_at_reply(g) == 0, "status")
                check(g.stderr == "" or 1 in closed, "stderr: %r" % g.stderr)
                expect_restored(g)
                if record and 1 not in closed:
                    done = subprocess.run([sys.executable, CAST_CHECK, cast],
                                          capture_output=True, text=True)
                    check(done.returncode == 0, "recording: %s" % done.stderr)
                tried += 1
            except Failure as e:
                failures.append("%s: %s" % (name, e))
            finally:
                g.close()
    import shutil
    shutil.rmtree(work)
    print("closed-descriptor cases: %d tried, %d failed" % (tried, len(failures)))
    check(not failures, "\n".join(failures))


# Error lines that stay one line ------------------------------------------------

def group_command_line():
    """What a command line holds never acts on the terminal: the error line
    shows its control bytes as escapes, and nothing else is written."""
    tried = 0
    cases = [
        (["\x1b]0;x\x07\x1b[2J"],
         "kradox-fighter: unexpected argument '\\e]0;x\\x07\\e[2J'"),
        (["--bogus\x1b[31m"], "kradox-fighter: unknown option '--bogus\\e[31m'"),
        (["--record", "/no/such\ndir/x.cast"],
         "kradox-fighter: cannot record in '/no/such\\ndir/x.cast': No such file or directory"),
        (["--record=/no/\xc2\x9b2J"],
         "kradox-fighter: cannot record in '/no/\\xc2\\x9b2J': No such file or directory"),
        (["--record=/no/h\xc3\xa9ros\\"],
         "kradox-fighter: cannot record in '/no/h\xc3\xa9ros\\\\': No such file or directory"),
        (["--help", "\r\x08"], "kradox-fighter: unexpected argument '\\r\\x08'"),
        (["--transcript", "/no/such\x1b[2J"],
         "kradox-fighter: cannot record in '/no/such\\e[2J': No such file or directory"),
        (["-V", "\x1b[5n"], "kradox-fighter: unexpected argument '\\e[5n'"),
    ]
    for args, line in cases:
        raw = [a.encode("latin-1") for a in args]
        g = Game(args=raw, stderr_to_terminal=True)
        try:
            status = g.finish()
            usage = line.startswith("kradox-fighter: unexpected") or "option" in line
            check(status == 2, "%r: status %s" % (args, status))
            want = line.encode("latin-1") + b"\r\n"
            if usage:
                want += b"Try 'kradox-fighter --help'.\r\n"
            check(g.out == want, "%r: the terminal got %r, expected %r" % (args, g.out, want))
            expect_restored(g)
            tried += 1
        finally:
            g.close()
    print("command-line cases: %d tried" % tried)


def group_late_answers():
    """The answers to the game's queries come 0.3, 1 or 3 s late (over a
    slow link), from an xterm-like and a kitty-like terminal: the first
    screen does not wait for them; left alone, the title's pauses last their
    time, no bell rings but the title's four, and nothing is typed; the
    answers are taken up when they come (the keyboard protocol, the cursor
    style restored at the end); at the name prompt the name is what was
    typed."""
    tried = 0
    failures = []
    for terminal, answers in (("xterm", pty_game.XTERM_ANSWERS),
                              ("kitty", pty_game.KITTY_ANSWERS)):
        for late in (0.3, 1.0, 3.0):
            for road in ("untouched", "at the prompt"):
                name = "%s, %.1f s late, %s" % (terminal, late, road)
                g = Game(answers=answers, late=late)
                try:
                    if road == "untouched":
                        g.wait_for("WELCOME PEOPLE")
                        check(g.answered_at is None, "the first screen waited for the answers")
                        start = time.monotonic()
                        g.wait_for(lambda s: s.has(NAME_PROMPT) and s.visible)
                        took = time.monotonic() - start
                        check(took >= TITLE_PAUSES, "the title's pauses took %.2f s" % took)
                    else:
                        g.skip_to(NAME_PROMPT, reply=True)
                    bells = g.screen.bells
                    while g.due:
                        g.pump(0.05)
                    g.pump(0.3)
                    check(g.answered_at is not None, "never answered")
                    check(g.screen.row_text(5) == "?", "typed: %r" % g.screen.row_text(5))
                    check(g.screen.bells == bells, "%d bells" % (g.screen.bells - bells))
                    if road == "untouched":
                        check(bells == 4, "%d bells on the title screen" % bells)
                    kitty = terminal == "kitty"
                    check(g.screen.kitty == (1 if kitty else 0),
                          "keyboard protocol pushed %d times" % g.screen.kitty)
                    name_typed(g, "Hero")
                    end_by_sigterm(g, 2)
                    tried += 1
                except Failure as e:
                    failures.append("%s: %s" % (name, e))
                finally:
                    g.close()
    print("late-answer cases: %d tried, %d failed" % (tried, len(failures)))
    check(not failures, "\n".join(failures))


UTF8 = {}
LATIN1 = {"LANG": "C", "LC_ALL": "C"}
# A report a terminal may send unasked (or asked by another program): its
# name, its bytes, the locale the game runs in, and what it types (a paste).
REPORTS = [
    ("osc colour, st", b"\x1b]11;rgb:0000/0000/0000\x1b\\", UTF8, ""),
    ("osc colour, bel", b"\x1b]10;rgb:ffff/ffff/ffff\x07", UTF8, ""),
    ("osc title with utf-8", "\x1b]lt\u00eftle \u20ac\x1b\\".encode(), UTF8, ""),
    ("osc palette, long", b"\x1b]4;" + b";".join(b"%d;rgb:1111/2222/3333" % i
                                                  for i in range(200)) + b"\x07", UTF8, ""),
    ("dcs version", b"\x1bP>|xterm(379)\x1b\\", UTF8, ""),
    ("dcs cursor style, unasked", b"\x1bP1$r2 q\x1b\\", UTF8, ""),
    ("dcs capability", b"\x1bP1+r544e=787465726d\x1b\\", UTF8, ""),
    ("apc graphics answer", b"\x1b_Gi=31;OK\x1b\\", UTF8, ""),
    ("pm", b"\x1b^private message\x1b\\", UTF8, ""),
    ("sos", b"\x1bXstart of string\x07", UTF8, ""),
    ("utf-8 encoded 8-bit osc", b"\xc2\x9d" b"11;rgb:0/0/0\xc2\x9c", UTF8, ""),
    ("8-bit osc in latin-1", b"\x9d" b"11;rgb:0/0/0\x9c", LATIN1, ""),
    ("8-bit dcs in latin-1", b"\x90>|xterm(379)\x9c", LATIN1, ""),
    ("8-bit position report in latin-1", b"\x9b" b"12;40R", LATIN1, ""),
    ("x10 mouse clicks", b"\x1b[M !!\x1b[M#!!", UTF8, ""),
    ("x10 mouse in latin-1", b"\x1b[M \xe0\xff\x1b[M#\xe0\xff", LATIN1, ""),
    ("sgr mouse", b"\x1b[<0;10;5M\x1b[<0;10;5m", UTF8, ""),
    ("urxvt mouse", b"\x1b[32;10;5M\x1b[35;10;5M", UTF8, ""),
    ("focus out and in", b"\x1b[O\x1b[I", UTF8, ""),
    ("cursor position", b"\x1b[12;40R", UTF8, ""),
    ("window reports", b"\x1b[8;25;80t\x1b[4;400;640t\x1b[3;0;0t\x1b[1t", UTF8, ""),
    ("status", b"\x1b[0n", UTF8, ""),
    ("bracketed paste", b"\x1b[200~xy\x1b[201~", UTF8, "xy"),
]


def group_reports():
    """Each report in the middle of a pause (it lasts its time) and at the
    name prompt (nothing typed but a paste's text, no bell), and a few at
    the last wait for a key (the game does not end)."""
    tried = 0
    failures = []
    for name, report, env, typed in REPORTS:
        g = Game(env=env)
        try:
            g.wait_for(TITLE)
            start = time.monotonic()
            g.send(report)
            g.wait_for("Of....")
            took = time.monotonic() - start
            if not typed:
                check(took >= 0.8, "the pause ended after %.2f s" % took)
            g.skip_to(NAME_PROMPT, reply=True)
            g.send(b"\x1b[F")  # End: past what the pause's paste typed
            g.pump(0.2)
            bells = g.screen.bells
            before = g.screen.row_text(5)
            g.send(report)
            g.pump(0.3)
            check(g.screen.row_text(5) == before + typed, "typed: %r" % g.screen.row_text(5))
            check(g.screen.bells == bells, "%d bells" % (g.screen.bells - bells))
            shown = before[2:] + typed
            name_typed(g, shown + "ab", shown)
            end_by_sigterm(g)
            tried += 1
        except Failure as e:
            failures.append("%s: %s" % (name, e))
        finally:
            g.close()
    # The last wait for a key, up to the end of the game.
    g = Game()
    try:
        g.skip_to(NAME_PROMPT, reply=True)
        g.answer("Grand Master Kradox")
        g.skip_to(MASTER_END)
        g.pump(0.3)
        for _, report, env, typed in REPORTS:
            if env is UTF8 and not typed:
                g.send(report)
        g.pump(0.5)
        check(g.proc.poll() is None, "the game ended on a report")
        g.send(b"x")
        check(g.finish() == 0, "status")
        expect_restored(g)
        tried += 1
    except Failure as e:
        failures.append("at the last wait for a key: %s" % e)
    finally:
        g.close()
    print("report cases: %d tried, %d failed" % (tried, len(failures)))
    check(not failures, "\n".join(failures))


GROUPS = {
    "recording_file": group_recording_file,
    "descriptors": group_descriptors,
    "command_line": group_command_line,
    "recording_reader": group_recording_reader,
    "late_answers": group_late_answers,
    "reports": group_reports,
    "partial_write": group_partial_write,
    "flood": group_flood,
    "signals": group_signals,
    "nonblocking": group_nonblocking,
    "type_ahead": group_type_ahead,
    "refusals": group_refusals,
    "job_control": group_job_control,
    "crash_report": group_crash_report,
    "first_byte": group_first_byte,
    "cursor_style": group_cursor_style,
    "screen_reader": group_screen_reader,
    "colours": group_colours,
}

if __name__ == "__main__":
    try:
        GROUPS[sys.argv[1]]()
    except Failure as e:
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
    print("PASS: %s" % sys.argv[1])
