// Preloaded into the game by the fault tests: the first write to the terminal
// that holds KRADOX_CUT_AFTER (a mode's bytes) is cut right after them, and
// the signal KRADOX_CUT_SIGNAL (default SIGTERM) arrives there, as a signal
// may arrive while a frame is only partly written.
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
using WriteFn = ssize_t (*)(int, const void*, size_t);
bool gFired = false;
}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static const auto real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  const char* cut = std::getenv("KRADOX_CUT_AFTER");
  if (gFired || fd != STDOUT_FILENO || cut == nullptr || *cut == 0) {
    return real(fd, buf, n);
  }
  const std::string_view bytes(static_cast<const char*>(buf), n);
  const std::size_t at = bytes.find(cut);
  if (at == std::string_view::npos) {
    return real(fd, buf, n);
  }
  gFired = true;
  const std::size_t part = at + std::strlen(cut);
  const ssize_t written = real(fd, buf, part);
  const char* sig = std::getenv("KRADOX_CUT_SIGNAL");
  std::raise(sig != nullptr ? std::atoi(sig) : SIGTERM);
  return written;
}
