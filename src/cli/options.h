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
  // The file to record the game in (--record), and whether it may be
  // replaced (--force).
  std::optional<std::string> recordPath;
  bool force = false;
  // The game said as plain lines for a screen reader (--screen-reader).
  bool screenReader = false;
  // For Fail: the one line that names the problem (no program name, no
  // line end).
  std::string error;
};

// Reads the arguments after the program's name, left to right, GNU-style:
// long options, "--record FILE" or "--record=FILE", "--" ends the options.
// --help and --version win as soon as they are read. Pure: it neither looks
// at files nor prints.
Options parseOptions(std::span<const std::string_view> args);

// The text --help prints, and the one --version prints (each ends in a line
// end).
std::string usageText();
std::string versionText();
// The line that follows an error on the command line.
inline constexpr std::string_view kTryHelp = "Try 'kradox-fighter --help'.";

}  // namespace kradox::cli
