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
constexpr std::string_view kExists = "the file exists (add --force to replace it)";
constexpr std::string_view kLocked = "another game is recording in it";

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

// True when another game holds the recording lock on the file at `path`.
bool lockedByAnother(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return false;  // not a file, or not readable: nothing to know
  }
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// The name under /proc that links an unnamed file, when /proc is there.
std::string procName(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool canLinkUnnamed() {
  return ::access("/proc/self/fd", X_OK) == 0;
}

// An unnamed file in `folder` (O_TMPFILE); -1 with errno, or -2 when the
// file system or /proc cannot give one.
int openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
  if (canLinkUnnamed()) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | kCommonFlags, 0644);
    if (fd >= 0) {
      return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return -1;
    }
  }
#endif
  (void)folder;
  return -2;
}

// A free name beside `path`, hidden, for a file about to be renamed over it.
std::string besideName(const std::string& path, int attempt) {
  return folderOf(path) + "/." + baseOf(path) + ".kradox-" + std::to_string(::getpid()) + "-" +
         std::to_string(attempt);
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
  const std::string refused = "cannot record in '" + path + "': ";
  auto refuse = [&](std::string_view why) {
    whyNot = refused + std::string(why);
    return nullptr;
  };
  struct stat link {};
  const bool exists = ::lstat(path.c_str(), &link) == 0;
  if (!exists && errno != ENOENT) {
    return refuse(std::strerror(errno));
  }
  struct stat target {};
  const bool resolves = exists && ::stat(path.c_str(), &target) == 0;
  if (resolves && !ownSide(target).empty()) {
    return refuse(ownSide(target));
  }
  if ((resolves && S_ISDIR(target.st_mode)) || baseOf(path).empty()) {
    return refuse(std::strerror(EISDIR));
  }
  // A FIFO or a device named as itself, or what the game holds open under
  // another name, is what the player wants written into.
  const bool special = S_ISFIFO(link.st_mode) || S_ISCHR(link.st_mode);
  const bool into = exists && resolves && (special || heldOpen(target));
  if (exists && !replace) {
    return refuse(into ? "it exists (add --force to write into it)" : kExists);
  }
  if (exists && !into && !S_ISREG(link.st_mode) && !S_ISLNK(link.st_mode)) {
    return refuse("it is not a regular file");
  }
  if (exists && S_ISREG(link.st_mode) && lockedByAnother(path)) {
    return refuse(kLocked);
  }

  int fd = -1;
  Publish publish = Publish::Nothing;
  std::string created;
  if (into) {
    // Non-blocking, so that a FIFO with no reader is refused rather than
    // waited on, and a reader that stalls never holds up a write.
    fd = ::open(path.c_str(), kCommonFlags | O_NONBLOCK);
    if (fd < 0) {
      return refuse(errno == ENXIO && S_ISFIFO(target.st_mode) ? "nothing reads the FIFO"
                                                               : std::strerror(errno));
    }
  } else {
    fd = openUnnamed(folderOf(path));
    if (fd == -1) {
      return refuse(std::strerror(errno));
    }
    if (fd >= 0) {
      publish = exists ? Publish::LinkOver : Publish::Link;
    } else if (!exists) {
      fd = ::open(path.c_str(), kCommonFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
      created = path;
    } else {
      publish = Publish::RenameOver;
      for (int attempt = 0; attempt < 100; ++attempt) {
        created = besideName(path, attempt);
        fd = ::open(created.c_str(), kCommonFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        if (fd >= 0 || errno != EEXIST) {
          break;
        }
      }
    }
    if (fd < 0) {
      return refuse(std::strerror(errno));
    }
  }
  struct stat opened {};
  ::fstat(fd, &opened);
  if (const std::string_view own = ownSide(opened); !own.empty()) {
    ::close(fd);
    return refuse(own);
  }
  const bool regular = S_ISREG(opened.st_mode);
  // A second game recording in the same file is refused; a pipe or a device
  // is not locked (two games may well both write to /dev/null).
  if (regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    if (!created.empty()) {
      ::unlink(created.c_str());
    }
    return refuse(kLocked);
  }
  // A limit on file sizes must stop the recording (its write fails), not
  // kill the game with the terminal still in its modes.
  signals::ignoreFileSizeSignal();
  std::unique_ptr<RecordingFile> file(new RecordingFile(path, fd, publish, regular));
  file->tempPath_ = created;
  if (!file->append(header)) {
    whyNot = refused + file->failure_;
    file->discard();
    return nullptr;
  }
  return file;
}

RecordingFile::~RecordingFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool RecordingFile::commit(std::string& whyNot) {
  const std::string refused = "cannot record in '" + path_ + "': ";
  const SignalsHeld held;
  if (publish_ == Publish::Nothing) {
    tempPath_.clear();  // created under its name: kept from now on
    return true;
  }
  if ((publish_ == Publish::LinkOver || publish_ == Publish::RenameOver) &&
      lockedByAnother(path_)) {
    whyNot = refused + std::string(kLocked);
    return false;
  }
  if (publish_ == Publish::Link) {
    if (::linkat(AT_FDCWD, procName(fd_).c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) !=
        0) {
      whyNot = refused + (errno == EEXIST ? std::string(kExists) : std::strerror(errno));
      return false;
    }
    publish_ = Publish::Nothing;
    return true;
  }
  if (publish_ == Publish::LinkOver) {
    for (int attempt = 0;; ++attempt) {
      tempPath_ = besideName(path_, attempt);
      if (::linkat(AT_FDCWD, procName(fd_).c_str(), AT_FDCWD, tempPath_.c_str(),
                   AT_SYMLINK_FOLLOW) == 0) {
        break;
      }
      if (errno != EEXIST || attempt == 100) {
        whyNot = refused + std::strerror(errno);
        tempPath_.clear();
        return false;
      }
    }
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    whyNot = refused + std::strerror(errno);
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
  }
  tempPath_.clear();
  publish_ = Publish::Nothing;
  return true;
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
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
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
