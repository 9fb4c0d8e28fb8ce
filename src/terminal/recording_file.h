#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kradox::terminal {

// The file a game is recorded in. Each line goes out with a single write(2)
// as soon as it is appended, so a game ended by a signal or a crash leaves
// every line written before it whole; a line that cannot be written whole is
// cut off again.
class RecordingFile {
 public:
  // Creates the file at `path` and writes `header` to it. An existing file
  // is replaced only when `replace` is set. Nothing, with one line saying why
  // in `whyNot`, when the file exists or cannot be written.
  static std::unique_ptr<RecordingFile> create(const std::string& path, bool replace,
                                               std::string_view header, std::string& whyNot);
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // Writes `line` at the end of the file; false, with the reason kept in
  // failure(), when it could not be written whole.
  bool append(std::string_view line);
  // The game never started: removes the file if this program created it.
  void discard();

  // Why an append failed; empty while none has.
  const std::string& failure() const { return failure_; }

 private:
  RecordingFile(std::string path, int fd, bool created);

  std::string path_;
  int fd_;
  bool created_;
  long long size_ = 0;  // the bytes of whole lines written so far
  std::string failure_;
};

// The wall clock: seconds since the Unix epoch, for a recording's start.
std::int64_t unixSeconds();

}  // namespace kradox::terminal
