#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct stat;

namespace kradox::terminal {

// The file a game is recorded in (its asciicast recording or its
// transcript: the header may be empty). Each line goes out with a single write(2)
// as soon as it is appended, so a game ended by a signal or a crash leaves
// every line written before it whole; a line that cannot be written whole to
// a file is cut off again. A pipe, a FIFO or a device is never waited for: what
// its reader has not taken yet is kept (up to kBacklogLimit) and written as it
// drains; a reader gone (EPIPE) stops the recording without a SIGPIPE, while
// a SIGPIPE sent from outside is still delivered.
class RecordingFile {
 public:
  // More than this many bytes waiting for a slow reader stops the recording.
  static constexpr std::size_t kBacklogLimit = std::size_t{1} << 20;

  // Makes the recording for `path` and writes `header` to it, without
  // touching `path` yet: the new file shows there only at commit(). An
  // existing name (a link too) is refused unless `replace` is set; then it
  // is replaced at commit(), a link replaced rather than followed. A FIFO or
  // a character device, or a name for something the game already holds open
  // (/dev/stdout, /dev/fd/N), is written into instead, never replaced. The
  // game's own terminal, a folder, a file another game records in (or one
  // that cannot be opened to tell, when it would be replaced), and one that
  // cannot be written are refused. No name is made in the folder before
  // commit(), with or without /proc. Nothing, with one line saying why in
  // `whyNot`, when refused.
  static std::unique_ptr<RecordingFile> create(const std::string& path, bool replace,
                                               std::string_view header, std::string& whyNot);
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // The game starts: the new file takes the name (atomically, by rename,
  // when it replaces one, keeping the replaced file's mode and, where the
  // player may, its owner). Games taking a name in one folder take turns
  // (a lock on the folder), so that of two games started at once on one name
  // exactly one gets it. False, with the reason in `whyNot`, when the name
  // was taken meanwhile (by a file without --force, by another game's
  // recording). Signals are held off while it runs; called before the first
  // append() after create().
  bool commit(std::string& whyNot);
  // Writes `line` after the others; never blocks on a reader. False, with
  // the reason kept in failure(), once the recording has stopped.
  bool append(std::string_view line);
  // The game has ended: writes what the reader has not taken yet, waiting
  // while it takes some at least every `quietMs`, `totalMs` at most. False,
  // with the reason in failure(), when some was left out.
  bool finish(int quietMs, int totalMs);
  // The game never started: nothing of the recording stays, and a name it
  // would replace is left as it was. After commit(), the name is removed if
  // it still holds the recording (what it replaced is gone).
  void discard();

  // Why the recording stopped; empty while it has not.
  const std::string& failure() const { return failure_; }

 private:
  // How the recording reaches its name.
  enum class Publish {
    Nothing,  // it is there already: written into, or named at commit()
    Name,     // the name is given at commit(): to the unnamed file, or to a
              // file made then where there is none (fd_ is -1)
  };
  RecordingFile(std::string path, int fd, Publish publish, bool regular);

  // Why `path` is no place for the recording, found from its name alone;
  // empty when it may be. `into`: it is to be written into, not replaced.
  static std::string checkName(const std::string& path, bool replace, bool& into);
  // The FIFO, device or descriptor that `path` names, opened to write into.
  static std::unique_ptr<RecordingFile> openInto(const std::string& path, std::string& whyNot);
  // The file that will take `path`'s name at commit(), still unnamed.
  static std::unique_ptr<RecordingFile> openUnnamedFor(const std::string& path,
                                                       std::string& whyNot);
  // Gives the name (commit()'s work, the folder locked); why not, or empty.
  std::string takeName();
  // Renames the recording over the file `old` names; why not, or empty.
  std::string replaceWith(const struct stat& old);
  // Gives the recording the free name `name`; 0, or errno.
  int nameAs(const std::string& name);

  // Writes what waits for the reader; false once the recording has stopped.
  bool drainBacklog();
  void stop(std::string why);

  std::string path_;
  int fd_;
  Publish publish_;
  bool regular_;  // a file, not a pipe or a device
  bool replace_ = false;
  bool named_ = false;  // the name was given by commit(): discard() takes it back
  std::string header_;  // until commit(), for a file made only then
  bool stopped_ = false;
  std::string backlog_;    // written but not yet taken by the reader
  std::size_t begun_ = 0;  // bytes at the backlog's front that end a line begun
  std::string failure_;
};

// The wall clock: seconds since the Unix epoch, for a recording's start.
std::int64_t unixSeconds();

}  // namespace kradox::terminal
