// Preloaded into the game by the fault tests: the system as an older kernel
// without /proc shows it to a player without privileges. linkat() cannot name
// a file by its descriptor (AT_EMPTY_PATH) nor through /proc/self/fd; with
// KRADOX_NO_TMPFILE=1 the file system cannot make an unnamed file either
// (O_TMPFILE), as some cannot.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {
using LinkatFn = int (*)(int, const char*, int, const char*, int);
using OpenFn = int (*)(const char*, int, ...);
}  // namespace

extern "C" int linkat(int oldDir, const char* oldPath, int newDir, const char* newPath, int flags) {
  static const auto real = reinterpret_cast<LinkatFn>(dlsym(RTLD_NEXT, "linkat"));
  if ((flags & AT_EMPTY_PATH) != 0 || std::strncmp(oldPath, "/proc/", 6) == 0) {
    errno = ENOENT;
    return -1;
  }
  return real(oldDir, oldPath, newDir, newPath, flags);
}

namespace {

// open() or open64() as `name` finds it, refusing O_TMPFILE when asked to.
int openOrRefuse(const char* name, const char* path, int flags, va_list args) {
  const char* refuse = std::getenv("KRADOX_NO_TMPFILE");
  if ((flags & O_TMPFILE) == O_TMPFILE && refuse != nullptr && *refuse == '1') {
    errno = EOPNOTSUPP;
    return -1;
  }
  const mode_t mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
                          ? static_cast<mode_t>(va_arg(args, int))
                          : 0;
  return reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, name))(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openOrRefuse("open", path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openOrRefuse("open64", path, flags, args);
  va_end(args);
  return fd;
}
