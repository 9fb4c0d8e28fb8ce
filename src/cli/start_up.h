#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/platform.h"

namespace kradox::cli {

// A file the game writes while it plays (the recording, the transcript):
// made and headed before the console is touched, named only when the game
// starts.
class GameFile {
 public:
  virtual ~GameFile() = default;

  // The game starts: the file takes its name. False, with the reason in
  // `whyNot`, when the name can no longer be taken.
  virtual bool commit(std::string& whyNot) = 0;
  // Writes one whole line after the others; never blocks on a reader. False
  // once the file has stopped, and from then on.
  virtual bool append(std::string_view line) = 0;
  // The game has ended: writes what a slow reader has not taken yet, for a
  // few seconds at most. False when some was left out.
  virtual bool finish() = 0;
  // The game never started: nothing of the file stays, and a name it would
  // replace is left as it was. After commit(), the name is removed again if
  // it still names this file (what it replaced is gone).
  virtual void discard() = 0;
  // Why the file stopped; empty while it has not.
  virtual std::string failure() const = 0;
};

// What the start-up needs of the system a program runs on: its standard
// streams, its files and its console.
class System {
 public:
  virtual ~System() = default;

  // Writes `text` to the standard output byte for byte (no line end
  // changed). False, with the reason in `whyNot`, when it cannot be written.
  virtual bool writeOut(std::string_view text, std::string& whyNot) = 0;
  // Writes `line` and a line end to the standard error.
  virtual void writeError(std::string_view line) = 0;
  // Called once the command line is read and before anything is opened, so
  // that nothing the game opens takes the place of a closed standard stream.
  virtual void prepare() = 0;
  // Whether error lines may show UTF-8 characters as they are.
  virtual bool utf8() = 0;

  // Makes the file for `path` with `header` as its first lines, without
  // touching `path` yet. Nothing, with one line saying why in `whyNot`,
  // when refused (an existing name without `replace`, the console itself,
  // a file another game writes in, one that cannot be written).
  virtual std::unique_ptr<GameFile> createFile(const std::string& path, bool replace,
                                               std::string_view header, std::string& whyNot) = 0;
  // Why there is no console to play in (as openConsole would say), found
  // without touching it; empty when there may be one. Asked before the
  // game's files take their names, so that a refusal leaves them as they
  // were; a system that cannot tell returns empty.
  virtual std::string consoleRefusal(bool lines) {
    (void)lines;
    return {};
  }
  // Takes the console for the game, showing its screen or, with `lines`,
  // the transcript's lines. Nothing, with why, when there is none to play in.
  virtual std::unique_ptr<console::Platform> openConsole(bool lines, std::string& whyNot) = 0;

  // Seconds since the Unix epoch, for a recording's start.
  virtual std::int64_t unixSeconds() = 0;
  // The terminal's type as the environment names it (TERM), or empty.
  virtual std::string terminalType() = 0;
};

// Exit statuses besides 0: no console to play in, or the help or version not
// written; a command line refused.
inline constexpr int kNoConsole = 1;
inline constexpr int kNotWritten = 1;
inline constexpr int kUsage = 2;

// Reads the arguments after the program's name and does what they ask: the
// help, the version, or a whole game on `system`'s console (blocks until it
// ends), with its recording and its transcript when asked for. Every refusal
// comes before the console is touched. Returns the exit status.
int startUp(std::span<const std::string_view> args, System& system);

}  // namespace kradox::cli
