// A recording's file: POSIX writes, one a line, so that a signal cannot
// leave half a line behind; a reader that stalls or goes away never holds up
// or ends the game.
#include "terminal/recording_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "terminal/terminal_signals.h"

namespace kradox::terminal {

namespace {

constexpr int kCommonFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
// The refusals' words, each said the same wherever it is found.
constexpr std::string_view kExists = "the file exists";
constexpr std::string_view kAddForce = " (add --force to replace it)";
constexpr std::string_view kLocked = "another game is recording in it";
constexpr std::string_view kUnknownLock =
    "it cannot be opened to tell whether another game is recording in it";
constexpr std::string_view kFolderLocked = "its folder is locked by another program";
// How often a name that keeps changing under the game is tried again.
constexpr int kAttempts = 100;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why `st` is no place for the recording: the game's own terminal (its
// keyboard's or its screen's, or /dev/tty), or what it reads its keys from or
// writes its screen to (a pipe given as /dev/stdin); empty when it is not.
std::string_view ownSide(const struct stat& st) {
  constexpr std::string_view kTerminal = "it is the game's own terminal";
  if (S_ISCHR(st.st_mode) && st.st_rdev == makedev(5, 0)) {
    return kTerminal;
  }
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
      continue;
    }
    if (::isatty(fd) != 0 && S_ISCHR(st.st_mode) && own.st_rdev == st.st_rdev) {
      return kTerminal;
    }
    if (!S_ISCHR(own.st_mode) && own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
      return fd == STDIN_FILENO ? "it is the game's own input" : "it is the game's own output";
    }
  }
  return {};
}

// True when one of the game's descriptors is open on `st` (what /dev/stdout,
// /dev/fd/N and a shell's >(command) name).
bool heldOpen(const struct stat& st) {
  const long most = std::min(::sysconf(_SC_OPEN_MAX), 4096L);
  for (int fd = 0; fd < most; ++fd) {
    struct stat open {};
    if (::fstat(fd, &open) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino) {
      return true;
    }
  }
  return false;
}

// What the recording lock tells of the name at `path`.
enum class Lock {
  Free,     // no game records in it (or it is a link, which no game records in)
  Held,     // another game records in it
  Unknown,  // it cannot be opened to ask
  Gone,     // the name is free again
};

// Asks the lock of what `path` names, opened read-only or, failing that,
// write-only (never followed, never truncated); its status in `found`.
Lock lockAt(const std::string& path, struct stat& found) {
  int fd = -1;
  for (const int access : {O_RDONLY, O_WRONLY}) {
    fd = ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || (errno != EACCES && errno != EPERM)) {
      break;
    }
  }
  if (fd < 0) {
    if (errno == ENOENT) {
      return Lock::Gone;
    }
    return errno == ELOOP ? Lock::Free : Lock::Unknown;
  }
  ::fstat(fd, &found);
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held ? Lock::Held : Lock::Free;
}

// Why the name, found taken (`link` from lstat), cannot be given to the
// recording; empty when it may be replaced (with `replace`). `found` gets
// the status of the file it names.
std::string takenRefusal(const std::string& path, const struct stat& link, bool replace,
                         struct stat& found) {
  found = link;
  if (!S_ISREG(link.st_mode) && !S_ISLNK(link.st_mode)) {
    return replace ? "it is not a regular file" : std::string(kExists);
  }
  const Lock lock = S_ISREG(link.st_mode) ? lockAt(path, found) : Lock::Free;
  if (lock == Lock::Held) {
    return std::string(kLocked);
  }
  if (!replace) {
    // Adding --force helps only where the game could tell it is free.
    return std::string(kExists) + (lock == Lock::Unknown ? "" : std::string(kAddForce));
  }
  return lock == Lock::Unknown ? std::string(kUnknownLock) : std::string();
}

// The unnamed file's name under /proc, where /proc is there.
std::string procName(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in `folder` (O_TMPFILE): -1 with errno, or -2 when the
// file system cannot give one.
int openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | kCommonFlags, 0644);
  if (fd >= 0) {
    return fd;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return -1;
  }
#endif
  (void)folder;
  return -2;
}

// Gives the unnamed file `fd` the name `name`: by its descriptor where the
// kernel allows it, else by its name under /proc. False with errno; ENOENT
// when neither way is open here.
bool linkUnnamed(int fd, const std::string& name) {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  }
  if (errno != ENOENT && errno != EPERM) {
    return false;
  }
  return ::linkat(AT_FDCWD, procName(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A free name beside `path`, hidden and short enough for any folder, for a
// file about to be renamed over it.
std::string besideName(const std::string& path, int attempt) {
  return folderOf(path) + "/.kradox-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

// Holds every signal off while the name is changed, so that no hidden name
// is left behind by one.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Games that give a name in one folder do it one at a time, so that looking
// at the name and taking it is one step for them. A folder that cannot be
// opened for the lock is gone through without it.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // Another game holds it for a moment only; a program that keeps it is
    // given up on after two seconds.
    for (int tries = 0; fd_ >= 0 && tries < 2000; ++tries) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        taken_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        taken_ = true;  // a file system without locks: nothing to wait for
        return;
      }
      const timespec millisecond{0, 1'000'000};
      ::nanosleep(&millisecond, nullptr);
    }
    taken_ = fd_ < 0;
  }
  ~FolderLock() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool taken() const { return taken_; }

 private:
  int fd_;
  bool taken_ = false;
};

// Writes as much of `bytes` as the file takes now; the count, with errno
// in `error` (0: all taken, EAGAIN: the reader is full). SIGPIPE is held
// off meanwhile: the one the write itself raises (a reader gone) is taken
// back, one sent from outside is left to arrive.
std::size_t writeSome(int fd, std::string_view bytes, int& error) {
  sigset_t pipe;
  sigset_t old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::sigprocmask(SIG_BLOCK, &pipe, &old);
  std::size_t done = 0;
  error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      error = n == 0 ? ENOSPC : errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == EPIPE && sigismember(&old, SIGPIPE) == 0) {
    siginfo_t info{};
    const timespec now{};
    if (::sigtimedwait(&pipe, &info, &now) == SIGPIPE &&
        !(info.si_code == SI_USER && info.si_pid == ::getpid())) {
      // Sent from outside in the meantime: it arrives once unblocked.
      ::kill(::getpid(), SIGPIPE);
    }
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return done;
}

long long millisNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

RecordingFile::RecordingFile(std::string path, int fd, Publish publish, bool regular)
    : path_(std::move(path)), fd_(fd), publish_(publish), regular_(regular) {}

std::unique_ptr<RecordingFile> RecordingFile::create(const std::string& path, bool replace,
                                                     std::string_view header, std::string& whyNot) {
  bool into = false;
  std::string why = checkName(path, replace, into);
  std::unique_ptr<RecordingFile> file;
  if (why.empty()) {
    file = into ? openInto(path, why) : openUnnamedFor(path, why);
  }
  if (file) {
    file->replace_ = replace;
  }
  if (file) {
    // A limit on file sizes must stop the recording (its write fails), not
    // kill the game with the terminal still in its modes.
    signals::ignoreFileSizeSignal();
    file->header_ = header;
    if (file->fd_ < 0 || file->append(header)) {
      return file;
    }
    why = file->failure_;
    file->discard();
  }
  whyNot = "cannot record in '" + path + "': " + why;
  return nullptr;
}

std::string RecordingFile::checkName(const std::string& path, bool replace, bool& into) {
  struct stat link {};
  const bool exists = ::lstat(path.c_str(), &link) == 0;
  if (!exists && errno != ENOENT) {
    return std::strerror(errno);
  }
  struct stat target {};
  const bool resolves = exists && ::stat(path.c_str(), &target) == 0;
  if (resolves && !ownSide(target).empty()) {
    return std::string(ownSide(target));
  }
  if ((resolves && S_ISDIR(target.st_mode)) || baseOf(path).empty()) {
    return std::strerror(EISDIR);
  }
  // A FIFO or a device named as itself, or what the game holds open under
  // another name, is what the player wants written into.
  into = resolves && (S_ISFIFO(link.st_mode) || S_ISCHR(link.st_mode) || heldOpen(target));
  if (into) {
    return replace ? "" : "it exists (add --force to write into it)";
  }
  struct stat found {};
  return exists ? takenRefusal(path, link, replace, found) : "";
}

std::unique_ptr<RecordingFile> RecordingFile::openInto(const std::string& path,
                                                       std::string& whyNot) {
  // Non-blocking, so that a FIFO with no reader is refused rather than
  // waited on, and a reader that stalls never holds up a write.
  const int fd = ::open(path.c_str(), kCommonFlags | O_NONBLOCK);
  if (fd < 0) {
    struct stat st {};
    const bool fifo = errno == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    whyNot = fifo ? "nothing reads the FIFO" : std::strerror(errno);
    return nullptr;
  }
  struct stat opened {};
  ::fstat(fd, &opened);
  if (const std::string_view own = ownSide(opened); !own.empty()) {
    ::close(fd);
    whyNot = own;
    return nullptr;
  }
  // A pipe or a device is not locked (two games may well both write to
  // /dev/null); a regular file given by its descriptor is.
  const bool regular = S_ISREG(opened.st_mode);
  if (regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    whyNot = kLocked;
    return nullptr;
  }
  return std::unique_ptr<RecordingFile>(new RecordingFile(path, fd, Publish::Nothing, regular));
}

std::unique_ptr<RecordingFile> RecordingFile::openUnnamedFor(const std::string& path,
                                                             std::string& whyNot) {
  const std::string folder = folderOf(path);
  int fd = openUnnamed(folder);
  if (fd == -1) {
    whyNot = std::strerror(errno);
    return nullptr;
  }
  if (fd == -2) {
    // Made only when the game starts; the folder at least must take it.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      whyNot = std::strerror(errno);
      return nullptr;
    }
    fd = -1;
  } else {
    // The lock is on the file before it has a name: no game can find it
    // named and unlocked.
    ::flock(fd, LOCK_EX | LOCK_NB);
  }
  return std::unique_ptr<RecordingFile>(new RecordingFile(path, fd, Publish::Name, true));
}

RecordingFile::~RecordingFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool RecordingFile::commit(std::string& whyNot) {
  if (publish_ == Publish::Nothing) {
    header_.clear();  // kept only for a file made at commit()
    return true;
  }
  const SignalsHeld held;
  const FolderLock lock(folderOf(path_));
  std::string why = lock.taken() ? takeName() : std::string(kFolderLocked);
  if (!why.empty()) {
    whyNot = "cannot record in '" + path_ + "': " + why;
    return false;
  }
  publish_ = Publish::Nothing;
  named_ = true;
  header_.clear();
  return true;
}

std::string RecordingFile::takeName() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    struct stat link {};
    if (::lstat(path_.c_str(), &link) != 0) {
      if (errno != ENOENT) {
        return std::strerror(errno);
      }
      const int error = nameAs(path_);
      if (error != EEXIST) {
        return error == 0 ? "" : std::strerror(error);
      }
      continue;  // a name came meanwhile: as taken
    }
    struct stat found {};
    if (std::string why = takenRefusal(path_, link, replace_, found); !why.empty()) {
      return why;
    }
    return replaceWith(found);
  }
  return "its name keeps changing";
}

std::string RecordingFile::replaceWith(const struct stat& old) {
  std::string beside;
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    beside = besideName(path_, attempt);
    error = nameAs(beside);
  }
  if (error != 0) {
    return std::strerror(error);
  }
  if (S_ISREG(old.st_mode)) {
    // The replaced file's mode stays, and its owner where the player may
    // give it.
    [[maybe_unused]] const int owned = ::fchown(fd_, old.st_uid, old.st_gid);
    ::fchmod(fd_, old.st_mode & 0777);
  }
  if (::rename(beside.c_str(), path_.c_str()) != 0) {
    error = errno;
    ::unlink(beside.c_str());
    return std::strerror(error);
  }
  return "";
}

int RecordingFile::nameAs(const std::string& name) {
  if (fd_ >= 0 && linkUnnamed(fd_, name)) {
    return 0;
  }
  if (fd_ >= 0 && errno != ENOENT) {
    return errno;
  }
  // No unnamed file, or no way to name one here: a named file made now,
  // locked before anything is in it.
  const int fd = ::open(name.c_str(), kCommonFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd < 0) {
    return errno;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);
  int error = 0;
  if (writeSome(fd, header_, error) != header_.size()) {
    ::unlink(name.c_str());
    ::close(fd);
    return error != 0 ? error : ENOSPC;
  }
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
  return 0;
}

void RecordingFile::stop(std::string why) {
  stopped_ = true;
  failure_ = std::move(why);
}

bool RecordingFile::drainBacklog() {
  if (stopped_ && begun_ == 0) {
    backlog_.clear();
  }
  if (backlog_.empty()) {
    return !stopped_;
  }
  int error = 0;
  const std::size_t n = writeSome(fd_, backlog_, error);
  if (n > 0) {
    // Every line ends in a line end: one cut short is begun up to its own.
    const bool cut = backlog_[n - 1] != '\n';
    backlog_.erase(0, n);
    begun_ = cut ? backlog_.find('\n') + 1 : 0;
  }
  if (error != 0 && error != EAGAIN && error != EWOULDBLOCK) {
    stop(failure_.empty() ? std::strerror(error) : failure_);
    backlog_.clear();
    begun_ = 0;
  }
  return !stopped_;
}

bool RecordingFile::append(std::string_view line) {
  if (!drainBacklog()) {
    return false;
  }
  if (!backlog_.empty()) {
    // Behind the lines still waiting: the order stays.
    if (backlog_.size() + line.size() > kBacklogLimit) {
      // Only the end of the line the reader has begun is still written.
      backlog_.resize(begun_);
      stop("its reader fell more than 1 MiB behind");
      return false;
    }
    backlog_ += line;
    return true;
  }
  int error = 0;
  const std::size_t written = writeSome(fd_, line, error);
  if (written == line.size()) {
    return true;
  }
  if (!regular_ && (error == EAGAIN || error == EWOULDBLOCK)) {
    backlog_.assign(line.substr(written));
    begun_ = written > 0 ? backlog_.size() : 0;
    return true;
  }
  stop(std::strerror(error));
  if (regular_ && written > 0) {
    // Leave the file ending in a whole line, as a player expects of it.
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end >= static_cast<off_t>(written)) {
      [[maybe_unused]] const int cut = ::ftruncate(fd_, end - static_cast<off_t>(written));
    }
  }
  return false;
}

bool RecordingFile::finish(int quietMs, int totalMs) {
  const long long until = millisNow() + totalMs;
  while (!backlog_.empty()) {
    const long long left = until - millisNow();
    pollfd out{fd_, POLLOUT, 0};
    const int ready =
        left <= 0 ? 0 : ::poll(&out, 1, static_cast<int>(std::min<long long>(quietMs, left)));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      if (!stopped_) {
        stop("its reader left the last " + std::to_string(backlog_.size()) + " bytes untaken");
      }
      backlog_.clear();
      break;
    }
    drainBacklog();
  }
  return failure_.empty();
}

void RecordingFile::discard() {
  if (named_ && fd_ >= 0) {
    // Removed only while the name still holds this file.
    struct stat own {};
    struct stat named {};
    if (::fstat(fd_, &own) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
        own.st_dev == named.st_dev && own.st_ino == named.st_ino) {
      ::unlink(path_.c_str());
    }
    named_ = false;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  stopped_ = true;
}

std::int64_t unixSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace kradox::terminal
