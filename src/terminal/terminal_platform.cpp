// The real terminal behind the console's seam: termios, poll, signals.
#include "terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ansi/line_writer.h"
#include "ansi/terminal_names.h"
#include "ansi/terminal_renderer.h"
#include "terminal/key_stream.h"
#include "terminal/process_start.h"
#include "terminal/terminal_signals.h"
#include "terminal/wall_clock.h"

namespace kradox::terminal {

using ansi::TerminalRenderer;
using ansi::TerminalTraits;

namespace {

// How long the game waits at its end for the answer to its last query.
constexpr Micros kQueryTimeout = 200'000;
// Bytes that come this long after an Esc taken alone are never its rest.
constexpr Micros kLateRestMicros = 1'000'000;
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kSyncQuery = "\x1b[?2026$p";
constexpr std::string_view kAttributesQuery = "\x1b[c";
// DECRQSS for DECSCUSR: the cursor's style, restored at the end.
constexpr std::string_view kCursorStyleQuery = "\x1bP$q q\x1b\\";
// Disambiguate, report event types, report all keys as escape codes,
// report associated text: modifiers alone, repeats and releases with text.
constexpr std::string_view kKittyPush = "\x1b[>27u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kHideCursor = "\x1b[?25l";

Micros steadyNow() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// NO_COLOR set and not empty (no-color.org): the terminal's own colours.
bool noColourAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

}  // namespace

struct TerminalPlatform::State {
  KeyStream input;
  TerminalRenderer renderer;
  // With Output::Lines, what the terminal is shown instead of the screen.
  std::optional<ansi::LineWriter> lines;
  bool inputClosed = false;
  bool outputGone = false;
  bool raw = false;
  bool kitty = false;
  bool noticeShown = false;
  bool shapeChangedKnown = false;
  bool bellDue = false;
  bool keysFromTerminal = false;  // Ctrl+Z may stop the game only then
  Micros lastRead = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  int ttyFd = -1;
  termios saved{};  // the terminal's modes as found
  Screen last;
  bool haveScreen = false;
  bool repeatByName = false;  // TERM names a terminal known to have REP

  State(KeyDecoder::Encoding e, TerminalTraits t) : input(e), renderer(t) {}

  // Writes all of `bytes`, waiting while the terminal is slow to read (with
  // O_NONBLOCK, which other programs leave on the shared terminal, a write
  // then fails with EAGAIN). Given up only when the terminal is gone.
  void write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !outputGone) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&out, 1, -1) < 0 && errno != EINTR) {
          outputGone = true;
        } else if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
                   (out.revents & POLLOUT) == 0) {
          outputGone = true;
        }
        continue;
      }
      if (n <= 0) {
        outputGone = true;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  // The self-pipe a signal handler writes to, to wake a wait.
  void openWakePipe() {
    int fds[2];
    if (::pipe(fds) != 0) {
      return;
    }
    for (const int fd : fds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }

  // Installs the signal handlers and puts `fd`'s terminal into raw mode.
  // Started in the background, the job stops here (SIGTTOU) until it is
  // brought to the foreground. Nothing when `fd` has no terminal modes.
  void enterRawMode(int fd) {
    if (::tcgetattr(fd, &saved) != 0) {
      return;
    }
    termios modes = saved;
    modes.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ttyFd = fd;
    prepareRestore();
    signals::setPlainLines(lines.has_value());
    signals::install(fd, saved, modes, wakeWrite);
    // The raw flag goes on only once raw mode is.
    signals::setModesOnly();
    raw = ::tcsetattr(fd, TCSANOW, &modes) == 0;
    signals::setRaw(raw);
  }

  // The bells due since the last flush, as one.
  void ringDueBell() {
    if (input.takeRefused()) {
      bellDue = true;
    }
    if (bellDue) {
      bellDue = false;
      write("\a");
    }
  }

  // The bytes a handler writes to leave the terminal as it was found.
  void prepareRestore() {
    if (lines) {
      signals::setRestoreBytes("");  // lines set no modes
      return;
    }
    std::string r;
    if (kitty) {
      r += kKittyPop;
    }
    r += renderer.restoreModes();
    signals::setRestoreBytes(r);
    shapeChangedKnown = renderer.shapeChanged();
  }

  void readSize() {
    winsize ws{};
    int rows = Screen::kRows;
    int cols = Screen::kCols;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows = ws.ws_row;
      cols = ws.ws_col;
    }
    renderer.resize(rows, cols);
    if (lines) {
      lines->setWidth(cols);
    }
    noticeShown = false;
  }

  // Ctrl+Z, typed on the game's own terminal: the game stops as a job does,
  // and is drawn again once continued.
  void suspendIfAsked() {
    if (input.takeSuspend() && keysFromTerminal && raw) {
      signals::stopGroup();
    }
  }

  // Signals noted since the last look: a resize or a return from a stop
  // both redraw everything. True when the screen must be drawn again.
  bool takeSignals() {
    bool redraw = false;
    if (signals::takeResized()) {
      readSize();
      redraw = true;
    }
    if (signals::takeContinued()) {
      renderer.forget();
      if (lines) {
        lines->resume();
      }
      noticeShown = false;
      redraw = true;
    }
    return redraw;
  }

  // Asks for the device attributes and reads input until they answer (or
  // the query times out). Every answer comes before them, so whatever the
  // terminal sent earlier has been read by then.
  void awaitAttributes() {
    input.expectAnswers();
    write(kAttributesQuery);
    const Micros until = steadyNow() + kQueryTimeout;
    while (input.answersDue() && !inputClosed) {
      const Micros left = until - steadyNow();
      if (left <= 0) {
        break;
      }
      pollOnce(static_cast<int>((left + 999) / 1000));
    }
  }

  // One wait for input, a signal or `timeoutMs` (-1: none). Never spins:
  // once input has ended it is no longer polled. True when input was read.
  bool pollOnce(int timeoutMs) {
    pollfd fds[2] = {{wakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = inputClosed ? 1 : 2;
    if (::poll(fds, count, timeoutMs) <= 0) {
      return false;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      char junk[64];
      while (::read(wakeRead, junk, sizeof junk) > 0) {
      }
    }
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buf[4096];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        const Micros now = steadyNow();
        if (now - lastRead > kLateRestMicros) {
          input.forgetLoneEscape();
        }
        input.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        lastRead = now;
        takeAnswers();
        return true;
      }
      if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputClosed = true;
      }
    }
    return false;
  }

  // Writes the start-up queries; their answers are taken as they come. The
  // device attributes' answer comes last and closes them.
  void askTerminal(bool linuxConsole) {
    std::string query;
    if (!linuxConsole) {
      query += kKittyQuery;
      query += kSyncQuery;
      query += kCursorStyleQuery;
    }
    query += kAttributesQuery;
    input.expectAnswers();
    write(query);
  }

  // Puts to use what the terminal answered since the last look: the
  // keyboard protocol at once, the rest from the next frame on.
  void takeAnswers() {
    if (!input.takeNewAnswers()) {
      return;
    }
    if (input.kittyAnswered && !kitty && !lines) {
      // Under the keyboard protocol releases are sequences too: a byte is
      // not a key press there. Its pop is in the restore before its push
      // is written.
      input.setEarlyKeyDown(false);
      kitty = true;
      prepareRestore();
      write(kKittyPush);
      signals::setReenterBytes(std::string(kHideCursor) + std::string(kKittyPush));
    }
    TerminalTraits traits = renderer.traits();
    traits.synchronized = input.syncAnswered;
    traits.cursorStyle = input.cursorStyle.value_or(0);
    // The repeat where the name is known for it and the terminal answered
    // its device attributes, so that something stands behind the name.
    traits.repeat = input.attributesSeen && repeatByName;
    renderer.setTraits(traits);
    prepareRestore();
  }

  // Draws the last screen, holding while the window is too small; with
  // lines, writes those said since the last time.
  void show() {
    if (lines) {
      write(lines->take());
      return;
    }
    for (;;) {
      suspendIfAsked();
      takeSignals();
      if (renderer.fits() || outputGone) {
        break;
      }
      if (!noticeShown) {
        write(renderer.smallWindowNotice());
        noticeShown = true;
      }
      ringDueBell();
      pollOnce(-1);
    }
    const std::string bytes = renderer.frame(last);
    // A mode counts as set before its bytes are written: a signal that
    // cuts the write short still undoes it.
    if (renderer.usedMargins()) {
      signals::noteMarginsUsed();
    }
    signals::noteCursor(last.row, last.visibleCol());
    if (renderer.shapeChanged() != shapeChangedKnown) {
      prepareRestore();
    }
    if (!bytes.empty()) {
      write(bytes);
    }
  }
};

TerminalPlatform::TerminalPlatform() = default;

namespace {

bool isDumb(const char* term) {
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// True when the controlling terminal is the one open on `fd` (by its own
// name, or as /dev/tty).
bool isControllingTerminal(int fd, const struct stat& st) {
  struct stat controlling {};
  if (::stat("/dev/tty", &controlling) == 0 && st.st_rdev == controlling.st_rdev) {
    return true;
  }
  const pid_t session = ::tcgetsid(fd);
  return session >= 0 && session == ::getsid(0);
}

// True when the two terminals are one.
bool sameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) {
    return true;  // nothing known to tell them apart
  }
  return sa.st_rdev == sb.st_rdev || (isControllingTerminal(a, sa) && isControllingTerminal(b, sb));
}

// Why the game cannot be played on these terminals; empty when it can.
std::string refusal(const char* term, bool lines) {
  if (!::isatty(STDOUT_FILENO)) {
    return "the output is not a terminal; run it in a terminal window";
  }
  if (!lines && isDumb(term)) {
    return "this terminal (TERM=dumb) cannot place the cursor; run it in a terminal window";
  }
  if (::isatty(STDIN_FILENO) && !sameTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    return "the keys and the screen are on different terminals; run it with both on one";
  }
  return {};
}

}  // namespace

std::string TerminalPlatform::refusal(Output output) {
  return kradox::terminal::refusal(std::getenv("TERM"), output == Output::Lines);
}

std::unique_ptr<TerminalPlatform> TerminalPlatform::open(std::string& whyNot, Output output) {
  const char* term = std::getenv("TERM");
  const bool lineMode = output == Output::Lines;
  whyNot = kradox::terminal::refusal(term, lineMode);
  if (!whyNot.empty()) {
    return nullptr;
  }
  const bool utf8 = localeIsUtf8();
  const bool linuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
  // The plain traits: what the terminal has besides is learned from its
  // answers, which the first frame does not wait for.
  TerminalTraits traits;
  traits.utf8 = utf8;
  traits.linuxCursorShapes = linuxConsole;
  traits.defaultColours = noColourAsked();

  std::unique_ptr<TerminalPlatform> t(new TerminalPlatform());
  t->state_ = std::make_unique<State>(
      utf8 ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::Latin1, traits);
  State& st = *t->state_;
  if (lineMode) {
    st.lines.emplace(ansi::LineTraits{utf8, isDumb(term)});
  }
  st.repeatByName = term != nullptr && ansi::knownToRepeat(term);
  st.openWakePipe();

  // The modes belong to the keyboard's terminal; with keys from a pipe, to
  // the output's, so that typing there does not echo over the game.
  const bool keyboardIsTerminal = ::isatty(STDIN_FILENO) != 0;
  st.keysFromTerminal = keyboardIsTerminal;
  st.enterRawMode(keyboardIsTerminal ? STDIN_FILENO : STDOUT_FILENO);
  st.readSize();
  if (keyboardIsTerminal && !lineMode) {
    st.askTerminal(linuxConsole);
  }
  signals::setReenterBytes(lineMode ? "" : kHideCursor);
  st.prepareRestore();
  return t;  // the first frame hides the cursor
}

TerminalPlatform::~TerminalPlatform() {
  if (state_ && state_->raw) {
    signals::setRaw(false);
    state_->write(signals::restoreBytes());
    ::tcsetattr(state_->ttyFd, TCSANOW, &state_->saved);
    state_->raw = false;
  }
  signals::uninstall();
  if (state_) {
    for (const int fd : {state_->wakeRead, state_->wakeWrite}) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  }
}

Micros TerminalPlatform::monotonicMicros() {
  return steadyNow();
}

double TerminalPlatform::secondsSinceMidnight() {
  using namespace std::chrono;
  return secondsSinceMidnightAt(
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

void TerminalPlatform::present(const Screen& screen) {
  State& st = *state_;
  st.last = screen;
  st.haveScreen = true;
  // Bells due were due after what was shown before this screen.
  st.ringDueBell();
  st.show();
}

void TerminalPlatform::bell() {
  state_->bellDue = true;
}

KeyWait TerminalPlatform::waitKey(std::optional<Micros> deadline) {
  State& st = *state_;
  bool polled = false;
  for (;;) {
    st.suspendIfAsked();
    if (st.takeSignals() && st.haveScreen) {
      st.show();
    }
    if (const auto k = st.input.nextKey()) {
      return {KeyWait::Status::Key, k->key, k->keyDown};
    }
    const Micros now = steadyNow();
    const Micros escapeDue = st.lastRead + KeyDecoder::kEscapeTimeoutMicros;
    if (st.input.holdsPartial() && (st.inputClosed || now >= escapeDue)) {
      // The rest may have come while the game was drawing: read it first.
      if (st.inputClosed || !st.pollOnce(0)) {
        st.input.expire();
      }
      continue;
    }
    if (st.inputClosed && !deadline) {
      return {KeyWait::Status::Closed, {}};
    }
    if (deadline && now >= *deadline && polled) {
      return {KeyWait::Status::Timeout, {}};
    }
    std::optional<Micros> until = deadline;
    if (st.input.holdsPartial() && (!until || escapeDue < *until)) {
      until = escapeDue;
    }
    int timeoutMs = -1;
    if (until) {
      const Micros left = *until - now;
      timeoutMs = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }
    if (timeoutMs != 0) {
      st.ringDueBell();  // before blocking, not for every key of a batch
    }
    st.pollOnce(timeoutMs);
    polled = true;
  }
}

transcript::Sink* TerminalPlatform::transcriptSink() {
  return state_->lines ? &*state_->lines : nullptr;
}

void TerminalPlatform::finish(const Screen& screen) {
  State& st = *state_;
  st.ringDueBell();
  std::string out = st.lines ? st.lines->take() : st.renderer.finalFrame(screen);
  if (st.kitty) {
    out += kKittyPop;
  }
  if (st.raw) {
    st.write(out);
    if (st.kitty) {
      // Events reported under the protocol and not yet read (above all the
      // release of the key that ended the game) would reach the shell as
      // escape sequences: read them up to the answer to one more query.
      st.awaitAttributes();
    }
    signals::setModesOnly();
    ::tcsetattr(st.ttyFd, TCSANOW, &st.saved);
    // Keys still queued are dropped, with those typed but not yet read, so
    // that the shell never runs a game's answer as a command.
    st.input.dropKeys();
    ::tcflush(st.ttyFd, TCIFLUSH);
    signals::setRaw(false);
    st.raw = false;
  } else {
    st.write(out);
  }
}

}  // namespace kradox::terminal
