#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace kradox::windows {

// The file a game is recorded in, on Windows. Each line goes out with one
// WriteFile as soon as it is appended, so a game ended by a break, a closed
// window or a crash leaves every line written before it whole.
class RecordingFile {
 public:
  // Makes the recording for `path` (UTF-8) and writes `header` to it. Without
  // `replace` the file is made under its name (CREATE_NEW: an existing name
  // is refused); with it, a new file beside the name is renamed over it at
  // commit(). Windows' device names (CON, CONOUT$, NUL, COM1...), anything
  // that is not a file on a disk, a folder, a file another game records in,
  // and one that cannot be made are refused: nothing, with one line saying
  // why in `whyNot`.
  static std::unique_ptr<RecordingFile> create(const std::string& path, bool replace,
                                               std::string_view header, std::string& whyNot);
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // The game starts: with `replace`, the new file takes the name
  // (MoveFileExW with MOVEFILE_REPLACE_EXISTING). False, with the reason in
  // `whyNot`, when it cannot.
  bool commit(std::string& whyNot);
  // Writes `line` after the others. False, with the reason kept in
  // failure(), once the recording has stopped.
  bool append(std::string_view line);
  // The game has ended: the file is closed. False when the recording stopped.
  bool finish();
  // The game never started: the new file is removed, and a name it would
  // replace is left as it was; after commit(), the name is removed.
  void discard();

  const std::string& failure() const { return failure_; }

 private:
  RecordingFile(std::wstring path, std::wstring temp, HANDLE file);
  void close();

  std::wstring path_;
  std::wstring temp_;  // the file beside the name, renamed over it at commit; empty without
  HANDLE file_;
  bool stopped_ = false;
  std::string failure_;
};

// The reason for Windows' last error, as one line.
std::string lastErrorText();

}  // namespace kradox::windows
