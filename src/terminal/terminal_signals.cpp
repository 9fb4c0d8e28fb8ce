// The real terminal's signal handlers: they restore the terminal with bytes
// prepared in advance and never touch anything a handler may not.
#include "terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace kradox::terminal::signals {

namespace {

// What the signal handlers need, prepared in advance: they may only use
// write(2), tcsetattr and these plain values.
struct SignalShared {
  int ttyFd = -1;      // the terminal whose modes are changed; -1: none
  int wakeWrite = -1;  // the self-pipe that wakes the main loop
  termios saved{};     // the modes as found
  termios raw{};       // the game's modes
  // Two restore buffers: the main thread fills the one not in use and then
  // switches, so a handler never sees half a buffer.
  char restore[2][128]{};
  std::size_t restoreLen[2]{};
  char reenter[64]{};
  std::size_t reenterLen = 0;
};

SignalShared gShared;
std::atomic<int> gRestoreIndex{0};
std::atomic<bool> gRaw{false};
std::atomic<bool> gMarginsUsed{false};
std::atomic<int> gCursorRow{1};
std::atomic<int> gCursorCol{1};
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;

void writeRaw(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) {
      continue;
    }
    if (w <= 0) {
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void wake() {
  if (gShared.wakeWrite >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(gShared.wakeWrite, &c, 1);
  }
}

// Restores the terminal from a signal handler: abort any sequence cut off by
// the signal, put the cursor where the output left it, the prepared bytes,
// the modes as found.
bool restoreFromHandler() {
  if (!gRaw.exchange(false)) {
    return false;
  }
  char buf[32];
  std::size_t n = 0;
  buf[n++] = '\x18';
  if (gMarginsUsed.load()) {
    // A frame cut off may have left rows 1 to 24 as the scrolling margins.
    for (const char c : {'\x1b', '[', 'r'}) {
      buf[n++] = c;
    }
  }
  buf[n++] = '\x1b';
  buf[n++] = '[';
  auto number = [&](int v) {
    char digits[8];
    int k = 0;
    do {
      digits[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && k < 8);
    while (k > 0) {
      buf[n++] = digits[--k];
    }
  };
  number(gCursorRow.load());
  buf[n++] = ';';
  number(gCursorCol.load());
  buf[n++] = 'H';
  writeRaw(buf, n);
  const int i = gRestoreIndex.load();
  writeRaw(gShared.restore[i], gShared.restoreLen[i]);
  if (gShared.ttyFd >= 0) {
    ::tcsetattr(gShared.ttyFd, TCSANOW, &gShared.saved);
  }
  return true;
}

// SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash signals: restore, then die
// of the same signal (the handler was reset on entry).
void onFatalSignal(int sig) {
  restoreFromHandler();
  ::raise(sig);
}

void onStopSignal(int) {
  const int savedErrno = errno;
  const bool restored = restoreFromHandler();
  ::kill(::getpid(), SIGSTOP);
  // Continued: back into the game's modes; the main loop redraws.
  if (restored) {
    if (gShared.ttyFd >= 0) {
      ::tcsetattr(gShared.ttyFd, TCSANOW, &gShared.raw);
    }
    writeRaw(gShared.reenter, gShared.reenterLen);
    gRaw.store(true);
  }
  gContinued = 1;
  wake();
  errno = savedErrno;
}

void onContinueSignal(int) {
  const int savedErrno = errno;
  gContinued = 1;
  wake();
  errno = savedErrno;
}

void onResizeSignal(int) {
  const int savedErrno = errno;
  gResized = 1;
  wake();
  errno = savedErrno;
}

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};

void installHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int sig : kFatalSignals) {
    ::sigaction(sig, &sa, nullptr);
  }
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onStopSignal;
  ::sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = onContinueSignal;
  ::sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = onResizeSignal;
  ::sigaction(SIGWINCH, &sa, nullptr);
}

void resetHandlers() {
  for (const int sig : kFatalSignals) {
    ::signal(sig, SIG_DFL);
  }
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
}

}  // namespace

void install(int ttyFd, const termios& saved, const termios& raw, int wakeWrite) {
  gShared.ttyFd = ttyFd;
  gShared.saved = saved;
  gShared.raw = raw;
  gShared.wakeWrite = wakeWrite;
  installHandlers();
}

void uninstall() {
  resetHandlers();
  gShared.wakeWrite = -1;
}

void setRestoreBytes(std::string_view bytes) {
  const int next = 1 - gRestoreIndex.load();
  const std::size_t n = std::min(bytes.size(), sizeof gShared.restore[next]);
  std::memcpy(gShared.restore[next], bytes.data(), n);
  gShared.restoreLen[next] = n;
  gRestoreIndex.store(next);
}

void setReenterBytes(std::string_view bytes) {
  const std::size_t n = std::min(bytes.size(), sizeof gShared.reenter);
  std::memcpy(gShared.reenter, bytes.data(), n);
  gShared.reenterLen = n;
}

std::string_view restoreBytes() {
  const int i = gRestoreIndex.load();
  return {gShared.restore[i], gShared.restoreLen[i]};
}

void setRaw(bool raw) {
  gRaw.store(raw);
}

void noteCursor(int row, int col) {
  gCursorRow.store(row);
  gCursorCol.store(col);
}

void noteMarginsUsed() {
  gMarginsUsed.store(true);
}

bool takeResized() {
  if (gResized == 0) {
    return false;
  }
  gResized = 0;
  return true;
}

bool takeContinued() {
  if (gContinued == 0) {
    return false;
  }
  gContinued = 0;
  return true;
}

}  // namespace kradox::terminal::signals
