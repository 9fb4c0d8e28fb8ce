// The real terminal behind the console's seam: termios, poll, signals.
#include "terminal/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

#include "ansi/terminal_renderer.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_signals.h"

namespace kradox::terminal {

using ansi::TerminalRenderer;
using ansi::TerminalTraits;

namespace {

// How long the terminal is given to answer the start-up queries.
constexpr Micros kQueryTimeout = 200'000;
constexpr std::string_view kKittyQuery = "\x1b[?u";
constexpr std::string_view kSyncQuery = "\x1b[?2026$p";
constexpr std::string_view kAttributesQuery = "\x1b[c";
// Disambiguate, report event types, report all keys as escape codes,
// report associated text: modifiers alone, repeats and releases with text.
constexpr std::string_view kKittyPush = "\x1b[>27u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kHideCursor = "\x1b[?25l";

Micros steadyNow() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool localeIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

struct TerminalPlatform::State {
  KeyDecoder decoder;
  TerminalRenderer renderer;
  std::deque<KeyPress> keys;  // decoded, not yet handed to the console
  bool inputClosed = false;
  bool outputGone = false;
  bool raw = false;
  bool kitty = false;
  bool attributesSeen = false;
  bool noticeShown = false;
  bool shapeChangedKnown = false;
  Micros lastRead = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  int ttyFd = -1;
  termios saved{};  // the terminal's modes as found
  Screen last;
  bool haveScreen = false;

  State(KeyDecoder::Encoding e, TerminalTraits t) : decoder(e), renderer(t) {}

  void write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !outputGone) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        outputGone = true;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  // The bytes a handler writes to leave the terminal as it was found.
  void prepareRestore() {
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
    noticeShown = false;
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
      noticeShown = false;
      redraw = true;
    }
    return redraw;
  }

  // Decoded events into the key queue; answers to the queries noted.
  void drain() {
    while (const auto e = decoder.next()) {
      switch (e->kind) {
        case InputEvent::Kind::Press:
          keys.push_back(e->key);
          break;
        case InputEvent::Kind::Refused:
          // Still a key press: it ends a pause, but types nothing.
          write("\a");
          keys.push_back(KeyPress::of(Key::Modifier));
          break;
        case InputEvent::Kind::KittyFlags:
          kittyAnswered = true;
          break;
        case InputEvent::Kind::DeviceAttributes:
          attributesSeen = true;
          break;
        case InputEvent::Kind::ModeReport:
          if (e->mode == 2026 && (e->value == 1 || e->value == 2)) {
            syncAnswered = true;
          }
          break;
      }
    }
  }
  bool kittyAnswered = false;
  bool syncAnswered = false;

  // Asks for the device attributes and reads input until they answer (or
  // the query times out). Every answer comes before them, so whatever the
  // terminal sent earlier has been read by then.
  void awaitAttributes() {
    attributesSeen = false;
    write(kAttributesQuery);
    const Micros until = steadyNow() + kQueryTimeout;
    while (!attributesSeen && !inputClosed) {
      const Micros left = until - steadyNow();
      if (left <= 0) {
        break;
      }
      pollOnce(static_cast<int>((left + 999) / 1000));
      drain();
    }
  }

  // One wait for input, a signal or `timeoutMs` (-1: none). Never spins:
  // once input has ended it is no longer polled.
  void pollOnce(int timeoutMs) {
    pollfd fds[2] = {{wakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const nfds_t count = inputClosed ? 1 : 2;
    if (::poll(fds, count, timeoutMs) <= 0) {
      return;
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
        decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        lastRead = steadyNow();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputClosed = true;
      }
    }
  }

  // Draws the last screen, holding while the window is too small.
  void show() {
    for (;;) {
      takeSignals();
      if (renderer.fits() || outputGone) {
        break;
      }
      if (!noticeShown) {
        write(renderer.smallWindowNotice());
        noticeShown = true;
      }
      pollOnce(-1);
      drain();
    }
    const std::string bytes = renderer.frame(last);
    if (!bytes.empty()) {
      write(bytes);
    }
    if (renderer.usedMargins()) {
      signals::noteMarginsUsed();
    }
    signals::noteCursor(last.row, last.visibleCol());
    if (renderer.shapeChanged() != shapeChangedKnown) {
      prepareRestore();
    }
  }
};

TerminalPlatform::TerminalPlatform() = default;

std::unique_ptr<TerminalPlatform> TerminalPlatform::open(std::string& whyNot) {
  if (!::isatty(STDOUT_FILENO)) {
    whyNot = "the output is not a terminal; run it in a terminal window";
    return nullptr;
  }
  const bool utf8 = localeIsUtf8();
  const char* term = std::getenv("TERM");
  const bool linuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
  TerminalTraits traits;
  traits.utf8 = utf8;
  traits.linuxCursorShapes = linuxConsole;

  std::unique_ptr<TerminalPlatform> t(new TerminalPlatform());
  t->state_ = std::make_unique<State>(
      utf8 ? KeyDecoder::Encoding::Utf8 : KeyDecoder::Encoding::Latin1, traits);
  State& st = *t->state_;

  int pipeFds[2];
  if (::pipe(pipeFds) == 0) {
    for (const int fd : pipeFds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    st.wakeRead = pipeFds[0];
    st.wakeWrite = pipeFds[1];
  }

  // The modes belong to the keyboard's terminal; with keys from a pipe, to
  // the output's, so that typing there does not echo over the game.
  const bool keyboardIsTerminal = ::isatty(STDIN_FILENO) != 0;
  const int ttyFd = keyboardIsTerminal ? STDIN_FILENO : STDOUT_FILENO;
  if (::tcgetattr(ttyFd, &st.saved) == 0) {
    termios raw = st.saved;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    st.ttyFd = ttyFd;
    st.prepareRestore();
    signals::install(ttyFd, st.saved, raw, st.wakeWrite);
    signals::setRaw(true);
    ::tcsetattr(ttyFd, TCSANOW, &raw);
    st.raw = true;
  }
  st.readSize();

  if (keyboardIsTerminal) {
    // Ask what the terminal speaks; its device attributes come last and
    // close the answers. Keys typed meanwhile stay queued.
    std::string query;
    if (!linuxConsole) {
      query += kKittyQuery;
      query += kSyncQuery;
    }
    st.write(query);
    st.awaitAttributes();
  }
  if (st.kittyAnswered) {
    st.kitty = true;
    st.write(kKittyPush);
  }
  if (st.syncAnswered) {
    traits.synchronized = true;
    st.renderer = TerminalRenderer(traits);
    st.readSize();
  }
  std::string reenter(kHideCursor);
  if (st.kitty) {
    reenter += kKittyPush;
  }
  signals::setReenterBytes(reenter);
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
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  using namespace std::chrono;
  const auto ms =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(ms) / 1000.0;
}

void TerminalPlatform::present(const Screen& screen) {
  State& st = *state_;
  st.last = screen;
  st.haveScreen = true;
  st.show();
}

void TerminalPlatform::bell() {
  state_->write("\a");
}

KeyWait TerminalPlatform::waitKey(std::optional<Micros> deadline) {
  State& st = *state_;
  bool polled = false;
  for (;;) {
    if (st.takeSignals() && st.haveScreen) {
      st.show();
    }
    st.drain();
    if (!st.keys.empty()) {
      const KeyPress k = st.keys.front();
      st.keys.pop_front();
      return {KeyWait::Status::Key, k};
    }
    const Micros now = steadyNow();
    const Micros escapeDue = st.lastRead + KeyDecoder::kEscapeTimeoutMicros;
    if (st.decoder.holdsPartial() && (st.inputClosed || now >= escapeDue)) {
      st.decoder.expire();
      continue;
    }
    if (st.inputClosed && !deadline) {
      return {KeyWait::Status::Closed, {}};
    }
    if (deadline && now >= *deadline && polled) {
      return {KeyWait::Status::Timeout, {}};
    }
    std::optional<Micros> until = deadline;
    if (st.decoder.holdsPartial() && (!until || escapeDue < *until)) {
      until = escapeDue;
    }
    int timeoutMs = -1;
    if (until) {
      const Micros left = *until - now;
      timeoutMs = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }
    st.pollOnce(timeoutMs);
    polled = true;
  }
}

void TerminalPlatform::finish(const Screen& screen) {
  State& st = *state_;
  std::string out = st.renderer.finalFrame(screen);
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
      st.keys.clear();
    }
    signals::setRaw(false);
    ::tcsetattr(st.ttyFd, TCSANOW, &st.saved);
    st.raw = false;
  } else {
    st.write(out);
  }
}

}  // namespace kradox::terminal
