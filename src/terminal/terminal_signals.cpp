// The real terminal's signal handlers: they restore the terminal with bytes
// prepared in advance and never touch anything a handler may not.
#include "terminal/terminal_signals.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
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
// Where the terminal stands: as found (nothing to undo); the game's modes
// may be on but nothing is to be written (they are going on or coming off);
// the game's modes are on and its output may have changed the terminal.
enum Modes : int { kAsFound, kModesOnly, kRaw };
std::atomic<int> gModes{kAsFound};
std::atomic<bool> gMarginsUsed{false};
// The output is plain lines: a handler adds no byte of its own.
std::atomic<bool> gPlainLines{false};
std::atomic<int> gCursorRow{1};
std::atomic<int> gCursorCol{1};
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;

// A terminal that is slow to read (with O_NONBLOCK left on by another
// program) is waited for this long at a time; one that takes nothing for so
// long is given up.
constexpr int kHandlerWriteWaitMs = 5000;

void writeRaw(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) {
      continue;
    }
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&out, 1, kHandlerWriteWaitMs) > 0 && (out.revents & POLLOUT) != 0) {
        continue;
      }
      return;
    }
    if (w <= 0) {
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// True when the game may touch the terminal: its process group is the
// terminal's foreground one. A background job (stopped by SIGTTOU, or sent
// to the background later) leaves the terminal to the shell.
bool inForeground() {
  return gShared.ttyFd < 0 || ::tcgetpgrp(gShared.ttyFd) == ::getpgrp();
}

void wake() {
  if (gShared.wakeWrite >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(gShared.wakeWrite, &c, 1);
  }
}

// Restores the terminal from a signal handler: abort any sequence cut off by
// the signal, put the cursor where the output left it, the prepared bytes,
// the modes as found; `ending`: the process ends, its unread input with it.
bool restoreFromHandler(bool ending) {
  if (gModes.load() == kAsFound || !inForeground()) {
    return false;
  }
  const int modes = gModes.exchange(kAsFound);
  if (ending && gShared.ttyFd >= 0) {
    // As at the game's own ends: what was typed and not yet read (or a
    // terminal's answer) never reaches the shell.
    ::tcflush(gShared.ttyFd, TCIFLUSH);
  }
  if (modes == kModesOnly || gPlainLines.load()) {
    // Lines set no modes on the screen, and a cursor move or a CAN would be
    // bytes a screen reader's transcript never has.
    ::tcsetattr(gShared.ttyFd, TCSANOW, &gShared.saved);
    return true;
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

// The handlers found at start-up, by signal number.
constexpr int kSignalSlots = 65;
struct sigaction gPrevious[kSignalSlots];
bool gInstalled[kSignalSlots];

// Every signal whose default action ends the process: restore, then go on
// to the handler found at start-up (a sanitizer's report of a crash), then
// die of the same signal (the handler was reset on entry).
void onFatalSignal(int sig, siginfo_t* info, void* context) {
  restoreFromHandler(true);
  if (sig > 0 && sig < kSignalSlots) {
    const struct sigaction& before = gPrevious[sig];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
      before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN &&
               before.sa_handler != nullptr) {
      before.sa_handler(sig);
    }
  }
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
}

void onStopSignal(int sig);

// Stops the process as SIGTSTP's default action does, the handler put back
// once it is continued. The system does not stop an orphaned process group
// (no shell could continue it): then this returns at once.
void stopByDefault(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::raise(sig);  // held: the handler blocks its own signal
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  struct sigaction plain {};
  sigemptyset(&plain.sa_mask);
  plain.sa_flags = SA_RESTART;
  plain.sa_handler = onStopSignal;
  ::sigaction(sig, &plain, nullptr);
}

void onStopSignal(int sig) {
  const int savedErrno = errno;
  const bool restored = restoreFromHandler(false);
  stopByDefault(sig);
  // Continued: back into the game's modes (continued in the background,
  // tcsetattr stops it again until it is brought to the foreground); the
  // main loop redraws.
  if (restored) {
    gModes.store(kModesOnly);
    if (gShared.ttyFd < 0 || ::tcsetattr(gShared.ttyFd, TCSANOW, &gShared.raw) == 0) {
      gModes.store(kRaw);
      writeRaw(gShared.reenter, gShared.reenterLen);
    }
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

// Signals whose default action is not to end the process, and those that
// cannot be caught.
bool endsTheProcess(int sig) {
  switch (sig) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return true;
  }
}

int lastSignal() {
  return std::min(SIGRTMAX, kSignalSlots - 1);
}

void installHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_sigaction = onFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
  for (int sig = 1; sig <= lastSignal(); ++sig) {
    gInstalled[sig] = false;
    if (!endsTheProcess(sig) || ::sigaction(sig, nullptr, &gPrevious[sig]) != 0) {
      continue;
    }
    // A signal ignored at start-up (HUP under nohup) stays ignored.
    if ((gPrevious[sig].sa_flags & SA_SIGINFO) == 0 && gPrevious[sig].sa_handler == SIG_IGN) {
      continue;
    }
    gInstalled[sig] = ::sigaction(sig, &sa, nullptr) == 0;
  }
  struct sigaction plain {};
  sigemptyset(&plain.sa_mask);
  plain.sa_flags = SA_RESTART;
  plain.sa_handler = onStopSignal;
  ::sigaction(SIGTSTP, &plain, nullptr);
  plain.sa_handler = onContinueSignal;
  ::sigaction(SIGCONT, &plain, nullptr);
  plain.sa_handler = onResizeSignal;
  ::sigaction(SIGWINCH, &plain, nullptr);
}

void resetHandlers() {
  for (int sig = 1; sig <= lastSignal(); ++sig) {
    if (gInstalled[sig]) {
      ::sigaction(sig, &gPrevious[sig], nullptr);
      gInstalled[sig] = false;
    }
  }
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
}

}  // namespace

void ignoreFileSizeSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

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

void setModesOnly() {
  gModes.store(kModesOnly);
}

void setRaw(bool raw) {
  gModes.store(raw ? kRaw : kAsFound);
}

void noteCursor(int row, int col) {
  gCursorRow.store(row);
  gCursorCol.store(col);
}

void noteMarginsUsed() {
  gMarginsUsed.store(true);
}

void setPlainLines(bool on) {
  gPlainLines.store(on);
}

namespace {

// The parent of `pid`, from /proc where it is not the game itself; 0 when
// it cannot be told.
pid_t parentOf(pid_t pid) {
  if (pid == ::getpid()) {
    return ::getppid();
  }
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) {
    return 0;
  }
  char buf[512];
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // The command's name may hold blanks and parentheses: the fields after it
  // follow the last ')'.
  const char* end = std::strrchr(buf, ')');
  int parent = 0;
  if (end == nullptr || std::sscanf(end + 1, " %*c %d", &parent) != 1) {
    return 0;
  }
  return parent;
}

// Whether a shell could continue the game's group once stopped: some member
// has its parent in another group of the same session. The members are
// taken to be the game and the scripts that started it, one the parent of
// the next; where /proc cannot tell, the group is taken to have a shell.
bool groupHasAShell() {
  const pid_t group = ::getpgrp();
  const pid_t session = ::getsid(0);
  pid_t member = ::getpid();
  for (int depth = 0; depth < 32; ++depth) {
    const pid_t parent = parentOf(member);
    if (parent == 0) {
      return true;
    }
    if (parent == 1 || ::getsid(parent) != session) {
      return false;
    }
    if (::getpgid(parent) != group) {
      return true;
    }
    member = parent;
  }
  return true;
}

}  // namespace

void stopGroup() {
  if (!groupHasAShell()) {
    return;
  }
  // As the terminal's own Ctrl+Z: the whole job stops, a wrapping script too.
  ::kill(0, SIGTSTP);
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
