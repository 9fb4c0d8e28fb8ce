"""Plays the built game in a pty of its own, as a terminal would.

The test holds the pty's master side (what a terminal reads and writes) and
keeps the slave open too, so that it can read the terminal's modes before and
after and see what input was left unread. A small model of a terminal follows
the bytes the game writes, so that a test can wait for a screen and check,
after the last frame, that every mode the game set was undone.
"""
import fcntl
import os
import re
import resource
import select
import signal
import stat
import struct
import subprocess
import termios
import time

GAME = os.environ.get("GAME", "")
NAME_PROMPT = "WHAT IS YOUR NAME STRANGER?"
TITLE = "This is a great arcade simulation"
# Generous: the machine may be loaded.
WAIT = 30.0


class Failure(Exception):
    pass


class Screen:
    """What a terminal shows and which of its modes are set, from the bytes
    written to it: the sequences the game uses, nothing more."""

    _SEQ = re.compile(
        rb"\x1b\[([0-?]*)([ -/]*)([@-~])|\x1bP(.*?)(?:\x1b\\|\x07)|\x1b([^\[P])"
        rb"|([\x00-\x1a\x1c-\x1f])|([^\x00-\x1f]+)",
        re.S,
    )

    def __init__(self, rows=25, cols=80):
        self.rows, self.cols = rows, cols
        self.cells = [[" "] * cols for _ in range(rows)]
        self.row = self.col = 0
        self.wrap = False
        self.top, self.bottom = 0, rows - 1
        self.visible = True
        self.colours = False
        self.sync = False
        self.kitty = 0
        self.shape = None  # the last DECSCUSR style set; None: never set
        self.bells = 0
        self.queries = []
        self.pending = b""
        self.last = None  # the glyph just written, for REP

    def text(self):
        return "\n".join("".join(r).rstrip() for r in self.cells).rstrip("\n")

    def row_text(self, r):
        """Row r, from 1, trailing blanks removed."""
        return "".join(self.cells[r - 1]).rstrip()

    def has(self, text):
        return any(text in "".join(r) for r in self.cells)

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        pos = 0
        while pos < len(data):
            m = self._SEQ.match(data, pos)
            if m is None:
                # An escape sequence not complete yet, or one cut off by CAN.
                cancel = re.compile(rb"[\x18\x1a]").search(data, pos)
                if cancel is None:
                    self.pending = data[pos:]
                    return
                pos = cancel.end()
                continue
            text = m.group(7)
            if text is not None and m.end() == len(data):
                # A UTF-8 character cut by the read waits for its end.
                cut = len(text)
                while cut > 0 and (text[cut - 1] & 0xC0) == 0x80:
                    cut -= 1
                if cut > 0 and text[cut - 1] >= 0xC0:
                    self.pending = text[cut - 1 :]
                    text = text[: cut - 1]
            pos = m.end()
            if m.group(3) is not None:
                self._csi(m.group(1).decode(), m.group(2).decode(), m.group(3).decode())
            elif m.group(4) is not None:
                self.queries.append(m.group(4))
            elif m.group(6) is not None:
                self._control(m.group(6)[0])
            elif text is not None:
                for ch in text.decode("utf-8", "replace"):
                    self._put(ch)
                    self.last = ch
            if text is None:
                self.last = None  # REP repeats only a glyph just before it

    def _put(self, ch):
        if self.wrap:
            self.col = 0
            self._line_feed()
            self.wrap = False
        self.cells[self.row][self.col] = ch
        if self.col == self.cols - 1:
            self.wrap = True
        else:
            self.col += 1

    def _line_feed(self):
        if self.row == self.bottom:
            del self.cells[self.top]
            self.cells.insert(self.bottom, [" "] * self.cols)
        elif self.row < self.rows - 1:
            self.row += 1

    def _control(self, b):
        if b == 0x0A:
            self._line_feed()
        elif b == 0x0D:
            self.col = 0
        elif b == 0x08:
            self.col = max(0, self.col - 1)
        elif b == 0x07:
            self.bells += 1
        else:
            return
        if b != 0x07:
            self.wrap = False

    def _csi(self, params, inter, final):
        private = params[:1] if params[:1] in "<=>?" else ""
        nums = [int(x) if x.isdigit() else None for x in params[len(private) :].split(";")]

        def n(i, default=1):
            v = nums[i] if i < len(nums) else None
            return default if v is None or v == 0 and default == 1 else v

        if inter == " " and final == "q":
            self.shape = n(0, 0)
            return
        if inter:
            return
        if private == "?" and final in "hl":
            on = final == "h"
            for v in nums:
                if v == 25:
                    self.visible = on
                elif v == 2026:
                    self.sync = on
            return
        if final == "u":
            if private == ">":
                self.kitty += 1
            elif private == "<":
                self.kitty = max(0, self.kitty - (n(0)))
            return
        if private:
            return
        if final == "b" and self.last is not None:
            for _ in range(n(0)):
                self._put(self.last)
            return
        self.wrap = False
        if final in "Hf":
            self.row = min(self.rows, n(0)) - 1
            self.col = min(self.cols, n(1)) - 1
        elif final == "G":
            self.col = min(self.cols, n(0)) - 1
        elif final == "A":
            self.row = max(0, self.row - n(0))
        elif final == "B":
            self.row = min(self.rows - 1, self.row + n(0))
        elif final == "C":
            self.col = min(self.cols - 1, self.col + n(0))
        elif final == "D":
            self.col = max(0, self.col - n(0))
        elif final in "KJ":
            # 0: from the cursor on, 1: up to the cursor (its cell too), 2: all;
            # K within the cursor's row, J over the screen.
            how = n(0, 0)
            cols = range(self.col, self.cols) if how == 0 else range(0, self.col + 1)
            if how == 2:
                cols = range(self.cols)
            for c in cols:
                self.cells[self.row][c] = " "
            if final == "J":
                rows = range(self.row + 1, self.rows) if how == 0 else range(0, self.row)
                if how == 2:
                    rows = range(self.rows)
                for r in rows:
                    self.cells[r] = [" "] * self.cols
        elif final == "M":
            # Delete lines: the rows below move up within the margins.
            if self.top <= self.row <= self.bottom:
                for _ in range(min(n(0), self.bottom - self.row + 1)):
                    del self.cells[self.row]
                    self.cells.insert(self.bottom, [" "] * self.cols)
                self.col = 0
        elif final == "r":
            self.top = n(0) - 1
            self.bottom = (nums[1] if len(nums) > 1 and nums[1] else self.rows) - 1
            self.row = self.col = 0
        elif final == "m":
            self.colours = any(v not in (None, 0) for v in nums)

    def left_set(self, initial_shape=None):
        """The modes the game set and did not undo."""
        left = []
        if not self.visible:
            left.append("cursor hidden")
        if self.colours:
            left.append("colours set")
        if (self.top, self.bottom) != (0, self.rows - 1):
            left.append("margins set")
        if self.kitty:
            left.append("kitty flags pushed")
        if self.sync:
            left.append("synchronized output on")
        if self.shape not in (None, 0, initial_shape):
            left.append("cursor shape %s" % self.shape)
        return left


def modes_of(fd):
    a = termios.tcgetattr(fd)
    return a[:6] + [bytes(x) if isinstance(x, bytes) else x for x in a[6]]


def pending_input(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


class Pty:
    """A pty pair with a terminal's size; the test keeps both ends."""

    def __init__(self, rows=25, cols=80):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.rows, self.cols = rows, cols

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


# What two kinds of terminal answer to the game's queries, in the order of
# the queries: a query each, and its answer (None: not answered).
XTERM_ANSWERS = [
    (b"\x1b[?u", None),
    (b"\x1b[?2026$p", b"\x1b[?2026;0$y"),
    (b"\x1bP$q q", b"\x1bP1$r2 q\x1b\\"),
    (b"\x1b[c", b"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"),
]
KITTY_ANSWERS = [
    (b"\x1b[?u", b"\x1b[?0u"),
    (b"\x1b[?2026$p", b"\x1b[?2026;2$y"),
    (b"\x1bP$q q", b"\x1bP1$r2 q\x1b\\"),
    (b"\x1b[c", b"\x1b[?62;c"),
]


class Game:
    """The game in a pty of its own, as a session leader with it as its
    controlling terminal. The terminal answers the device attributes query;
    with `kitty`, the keyboard protocol's and synchronized output's too, and
    given a `cursor_style`, DECRQSS for the cursor style. Or it answers as
    `answers` says (XTERM_ANSWERS, KITTY_ANSWERS), `late` seconds after the
    queries came, as over a slow link. `args` go on the command line,
    `pass_fds` stay open in the game, and the descriptors in `closed` are
    closed before it starts; `stderr_to_terminal` writes the standard error to
    the pty too, as a shell leaves it (self.stderr is then empty)."""

    def __init__(self, env=None, nonblocking=False, ignore=(), cursor_style=None,
                 stdin=None, stdout=None, pty=None, kitty=False, dev_tty=False,
                 answers=None, late=0.0,
                 args=(), pass_fds=(), closed=(), stderr_to_terminal=False):
        if not GAME:
            raise Failure("set GAME to the kradox-fighter binary")
        self.pty = pty or Pty()
        self.screen = Screen()
        self.out = b""
        if answers is None:
            answers = []
            if kitty:
                # As kitty: the keyboard protocol, and synchronized output.
                answers.append((b"\x1b[?u", b"\x1b[?0u\x1b[?2026;2$y"))
            answers.append((b"\x1b[c", b"\x1b[?62;22c"))
            if cursor_style is not None:
                answers.append((b"\x1bP$q q", b"\x1bP1$r%d q\x1b\\" % cursor_style))
        self.answers = [(q, a) for q, a in answers if a is not None]
        self.late = late
        self.due = []  # (when, bytes): answers on their way
        self.answered_at = None  # when the last answer reached the game
        self.stalled = False
        if nonblocking:
            fl = fcntl.fcntl(self.pty.slave, fcntl.F_GETFL)
            fcntl.fcntl(self.pty.slave, fcntl.F_SETFL, fl | os.O_NONBLOCK)
        self.modes_before = modes_of(self.pty.slave)
        full_env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                    "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if k in os.environ:
                full_env[k] = os.environ[k]
        full_env.update(env or {})
        full_env = {k: v for k, v in full_env.items() if v is not None}
        slave = self.pty.slave

        def child():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if dev_tty:
                # The keys from /dev/tty, the screen on the terminal's own name.
                os.dup2(os.open("/dev/tty", os.O_RDWR), 0)
            for sig in ignore:
                signal.signal(sig, signal.SIG_IGN)
            for fd in closed:
                os.close(fd)

        self.proc = subprocess.Popen(
            [GAME, *args], stdin=stdin if stdin is not None else slave,
            stdout=stdout if stdout is not None else slave,
            stderr=slave if stderr_to_terminal else subprocess.PIPE,
            env=full_env, preexec_fn=child, close_fds=True, restore_signals=True,
            pass_fds=pass_fds)
        self.pid = self.proc.pid

    # Reading the terminal --------------------------------------------------

    def pump(self, timeout):
        """Reads what the game wrote within `timeout`, and answers its
        queries when due; False at the end."""
        if self.stalled:
            time.sleep(timeout)
            return True
        if self.due:
            timeout = max(0, min(timeout, self.due[0][0] - time.monotonic()))
        r, _, _ = select.select([self.pty.master], [], [], timeout)
        if not r:
            self._deliver()
            return True
        try:
            data = os.read(self.pty.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.out += data
        self.screen.feed(data)
        # The answers go back in the order of their queries, as a terminal
        # sends them: the device attributes' answer says all others came.
        found = sorted((data.find(q), a) for q, a in self.answers if q in data)
        if found:
            self.due.append((time.monotonic() + self.late, b"".join(a for _, a in found)))
        self._deliver()
        return True

    def _deliver(self):
        while self.due and self.due[0][0] <= time.monotonic():
            os.write(self.pty.master, self.due.pop(0)[1])
            self.answered_at = time.monotonic()

    def wait_for(self, what, timeout=WAIT):
        """Reads until `what` (a text on the screen, or a test of the screen)."""
        test = what if callable(what) else (lambda s: s.has(what))
        end = time.monotonic() + timeout
        while not test(self.screen):
            if time.monotonic() > end or self.proc.poll() is not None and not self._readable():
                raise Failure("no %r on the screen:\n%s" % (what, self.screen.text()))
            self.pump(0.05)

    def _readable(self):
        r, _, _ = select.select([self.pty.master], [], [], 0)
        return bool(r)

    def replying(self):
        return self.screen.visible

    def skip_to(self, text, reply=False, key=b"\x1b[D"):
        """Cuts pauses short with Left until the text shows (and, with
        `reply`, the game reads a reply)."""
        end = time.monotonic() + WAIT
        while not (self.screen.has(text) and (not reply or self.replying())):
            if time.monotonic() > end or self.proc.poll() is not None:
                raise Failure("skipping never reached %r:\n%s" % (text, self.screen.text()))
            self.send(key)
            t = time.monotonic() + 0.05
            while time.monotonic() < t:
                self.pump(0.01)

    def send(self, data):
        os.write(self.pty.master, data)

    def answer(self, text):
        self.send(text.encode() + b"\r")
        end = time.monotonic() + WAIT
        while self.replying() and time.monotonic() < end:
            self.pump(0.02)

    # The end ---------------------------------------------------------------

    def finish(self, timeout=WAIT):
        """Waits for the game to end, reading all it wrote; its status."""
        end = time.monotonic() + timeout
        while self.proc.poll() is None:
            if time.monotonic() > end:
                self.proc.kill()
                raise Failure("the game did not end:\n%s" % self.screen.text())
            self.pump(0.05)
        while self._readable() and self.pump(0):
            pass
        self.stderr = (self.proc.stderr.read().decode("utf-8", "replace")
                       if self.proc.stderr else "")
        return self.proc.returncode

    def restored(self, initial_shape=None):
        """What was not left as found: modes, what the terminal was told,
        keys left unread."""
        wrong = list(self.screen.left_set(initial_shape))
        if modes_of(self.pty.slave) != self.modes_before:
            wrong.append("terminal modes changed")
        if pending_input(self.pty.slave):
            wrong.append("%d bytes of input left unread" % pending_input(self.pty.slave))
        return wrong

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.proc.stderr:
            self.proc.stderr.close()
        self.pty.close()


def signal_name(sig):
    try:
        return signal.Signals(sig).name
    except ValueError:
        return "SIGRTMIN+%d" % (sig - signal.SIGRTMIN)
