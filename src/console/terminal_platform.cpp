// A first terminal: raw mode, a full redraw per flush, the common keys.
#include "console/terminal_platform.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

#include "console/cp437.h"

namespace kradox::console {

struct TerminalPlatform::State {
  termios saved{};
  std::string pending;  // bytes read but not yet decoded
  bool closed = false;
};

namespace {

// Carries on after short writes and signals; on another error the rest of the bytes are dropped
// and the caller isn't told.
void writeAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

Micros steadyNow() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TerminalPlatform::TerminalPlatform() : state_(std::make_unique<State>()) {}

std::unique_ptr<TerminalPlatform> TerminalPlatform::open() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return nullptr;
  }
  std::unique_ptr<TerminalPlatform> t(new TerminalPlatform());
  ::tcgetattr(STDIN_FILENO, &t->state_->saved);
  termios raw = t->state_->saved;
  ::cfmakeraw(&raw);
  // cfmakeraw turns output processing off too, and this turns it back on. Its input side stays
  // raw: Ctrl+C arrives as byte 0x03 instead of a signal and Enter as '\r', which is what waitKey
  // decodes.
  raw.c_oflag |= OPOST;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  writeAll("\x1b[?25l\x1b[0m");
  return t;
}

TerminalPlatform::~TerminalPlatform() {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &state_->saved);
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

// Builds the whole frame in one string for a single writeAll, with the cursor hidden while the
// cells are drawn.
void TerminalPlatform::present(const Screen& screen) {
  std::string out = "\x1b[?25l";
  for (int r = 1; r <= Screen::kRows; ++r) {
    // Each row gets its own cursor address, so nothing depends on what the terminal does after
    // column 80.
    out += "\x1b[" + std::to_string(r) + ";1H";
    for (int c = 1; c <= Screen::kCols; ++c) {
      out += cp437Glyph(screen.at(r, c));
    }
  }
  out += "\x1b[" + std::to_string(screen.row) + ";" + std::to_string(screen.visibleCol()) + "H";
  if (screen.cursorShape != CursorShape::Hidden) {
    out += screen.cursorShape == CursorShape::HalfBlock ? "\x1b[2 q" : "\x1b[4 q";
    out += "\x1b[?25h";
  }
  writeAll(out);
}

void TerminalPlatform::bell() {
  writeAll("\a");
}

// Decodes one key a call from the front of `pending` and reads more only when it is empty, so
// several keys that arrive in one read come out in order over several calls.
KeyWait TerminalPlatform::waitKey(std::optional<Micros> deadline) {
  auto& st = *state_;
  for (;;) {
    if (!st.pending.empty()) {
      const auto b = static_cast<unsigned char>(st.pending[0]);
      std::size_t used = 1;
      KeyPress k = KeyPress::character(b);
      if (b == '\r' || b == '\n') {
        k = KeyPress::of(Key::Enter);
      } else if (b == 0x7f || b == 0x08) {
        k = KeyPress::of(Key::Backspace);
      } else if (b == 0x03) {
        k = KeyPress::of(Key::CtrlC);
      } else if (b == 0x1b) {
        k = KeyPress::of(Key::Escape);
        if (st.pending.size() >= 3 && (st.pending[1] == '[' || st.pending[1] == 'O')) {
          used = 3;
          switch (st.pending[2]) {
            case 'A':
              k = KeyPress::of(Key::Up);
              break;
            case 'B':
              k = KeyPress::of(Key::Down);
              break;
            case 'C':
              k = KeyPress::of(Key::Right);
              break;
            case 'D':
              k = KeyPress::of(Key::Left);
              break;
            case 'H':
              k = KeyPress::of(Key::Home);
              break;
            case 'F':
              k = KeyPress::of(Key::End);
              break;
            default:
              k = KeyPress::of(Key::Other);
              // Extends `used` up to the final byte, 0x40 to 0x7E, so that a longer sequence
              // leaves no stray characters behind. For ESC [ 3 ~ it starts at 3, sees '3', goes to
              // 4 and stops at '~': four bytes are erased and the key is Delete.
              while (used < st.pending.size() &&
                     (st.pending[used - 1] < 0x40 || st.pending[used - 1] > 0x7e)) {
                ++used;
              }
              if (st.pending[2] == '2' && st.pending.size() >= 4 && st.pending[3] == '~') {
                k = KeyPress::of(Key::Insert);
              } else if (st.pending[2] == '3' && st.pending.size() >= 4 && st.pending[3] == '~') {
                k = KeyPress::of(Key::Delete);
              }
          }
        }
      } else if (b < 0x20 || b >= 0x80) {
        k = KeyPress::of(Key::Other);
      }
      st.pending.erase(0, used);
      return {KeyWait::Status::Key, k};
    }
    // After the end of input a wait with a deadline still lasts its full time, so pauses keep
    // their length; only a wait without one reports Closed.
    if (st.closed) {
      if (!deadline) {
        return {KeyWait::Status::Closed, {}};
      }
    }
    int timeout = -1;
    if (deadline) {
      const Micros left = *deadline - steadyNow();
      // Rounds up to whole milliseconds: 1500 microseconds left gives 2. Rounding down would make
      // the last fraction a timeout of 0 and spin until the deadline.
      timeout = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // Once closed, stdin is left out, as it could be ready at once and cut the wait short; poll
    // without descriptors just sleeps.
    const int ready = st.closed ? ::poll(nullptr, 0, timeout) : ::poll(&p, 1, timeout);
    if (ready <= 0) {
      // A signal can end poll early, so the clock decides whether time is up; otherwise the loop
      // works out the time left again.
      if (deadline && steadyNow() >= *deadline) {
        return {KeyWait::Status::Timeout, {}};
      }
      continue;
    }
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      st.closed = true;
      continue;
    }
    st.pending.append(buf, static_cast<std::size_t>(n));
  }
}

void TerminalPlatform::finish(const Screen& screen) {
  present(screen);
  // The last frame may have left the cursor hidden, so it is shown here, in the terminal's default
  // shape.
  writeAll("\x1b[0 q\x1b[?25h");
}

}  // namespace kradox::console
