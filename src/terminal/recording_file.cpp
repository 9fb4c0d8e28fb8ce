// A recording's file: POSIX writes, one a line, so that a signal cannot
// leave half a line behind.
#include "terminal/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace kradox::terminal {

namespace {

constexpr int kOpenFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Writes all of `bytes`; the count written.
std::size_t writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = ENOSPC;
      }
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

RecordingFile::RecordingFile(std::string path, int fd, bool created)
    : path_(std::move(path)), fd_(fd), created_(created) {}

std::unique_ptr<RecordingFile> RecordingFile::create(const std::string& path, bool replace,
                                                     std::string_view header, std::string& whyNot) {
  const std::string refused = "cannot record in '" + path + "': ";
  // Non-blocking, so that a FIFO with no reader is refused rather than
  // waited on; the writes themselves block as usual.
  bool created = true;
  int fd = ::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0644);
  if (fd < 0 && errno == EEXIST) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      whyNot = refused + std::strerror(EISDIR);
      return nullptr;
    }
    if (!replace) {
      whyNot = refused + "the file exists (add --force to replace it)";
      return nullptr;
    }
    created = false;
    fd = ::open(path.c_str(), kOpenFlags | O_TRUNC);
  }
  if (fd < 0) {
    whyNot = refused + std::strerror(errno);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // A limit on file sizes must stop the recording (its write fails), not
  // kill the game with the terminal still in its modes.
  std::signal(SIGXFSZ, SIG_IGN);
  std::unique_ptr<RecordingFile> file(new RecordingFile(path, fd, created));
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

bool RecordingFile::append(std::string_view line) {
  const std::size_t written = writeAll(fd_, line);
  if (written == line.size()) {
    size_ += static_cast<long long>(written);
    return true;
  }
  failure_ = std::strerror(errno);
  if (written > 0) {
    // Leave the file ending in a whole line, as a player expects of it.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(size_));
  }
  return false;
}

void RecordingFile::discard() {
  if (created_) {
    ::unlink(path_.c_str());
  }
}

std::int64_t unixSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace kradox::terminal
