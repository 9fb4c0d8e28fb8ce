#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kradox::cli {

// What the command line asks for.
struct Options {
  enum class Action { Play, Help, Version, Fail };
  Action action = Action::Play;
  // The file to record the game in (--record), the file to write its
  // transcript in (--transcript), and whether they may be replaced (--force).
  std::optional<std::string> recordPath;
  std::optional<std::string> transcriptPath;
  bool force = false;
  // The game said as plain lines for a screen reader (--screen-reader).
  bool screenReader = false;
  // With --screen-reader, the listener's rate in words a minute
  // (--speech-rate WPM): a pause lasts until what it follows could be said.
  int speechRate = 175;
  // For Fail: the one line that names the problem (no program name, no
  // line end).
  std::string error;
};

// Reads the arguments after the program's name, left to right, GNU-style:
// long options, "--record FILE" or "--record=FILE" (--transcript alike), -h
// and -V for --help and --version, "--" ends the options.
// Any wrong argument refuses the whole line, wherever --help or --version
// stands; when all are sound, the first of those two is done. Pure: it
// neither looks at files nor prints.
Options parseOptions(std::span<const std::string_view> args);

// The text --help prints, and the one --version prints (each ends in a line
// end).
std::string usageText();
std::string versionText();
// `text` with every byte that would act on a terminal written as an escape
// (\e, \n, \r, \t, \xHH; a backslash doubled), so that an error line stays
// one line and changes nothing on the screen. `utf8`: whole UTF-8 characters
// are kept (but the C1 controls); otherwise bytes 0x80 to 0x9f are escaped.
std::string printable(std::string_view text, bool utf8);

// The line that follows an error on the command line.
inline constexpr std::string_view kTryHelp = "Try 'kradox-fighter --help'.";

}  // namespace kradox::cli
