#include "cli/options.h"

#include "cli/version.h"

namespace kradox::cli {

namespace {

Options failure(std::string why) {
  Options o;
  o.action = Options::Action::Fail;
  o.error = std::move(why);
  return o;
}

Options only(Options::Action action) {
  Options o;
  o.action = action;
  return o;
}

}  // namespace

Options parseOptions(std::span<const std::string_view> args) {
  Options o;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || !arg.starts_with('-') || arg == "-") {
      return failure("unexpected argument '" + std::string(arg) + "'");
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      return only(Options::Action::Help);
    } else if (arg == "--version") {
      return only(Options::Action::Version);
    } else if (arg == "--force") {
      o.force = true;
    } else if (arg == "--screen-reader") {
      o.screenReader = true;
    } else if (arg.starts_with("--record=")) {
      const std::string_view file = arg.substr(9);
      if (file.empty()) {
        return failure("option '--record' needs a file name");
      }
      o.recordPath = std::string(file);
    } else if (arg == "--record") {
      // A word that looks like an option is not taken for the file: a
      // forgotten name must not turn "--force" or "--help" into one.
      if (i + 1 == args.size() || args[i + 1].starts_with('-') || args[i + 1].empty()) {
        return failure("option '--record' needs a file name");
      }
      o.recordPath = std::string(args[++i]);
    } else if (arg.starts_with("--help=") || arg.starts_with("--version=") ||
               arg.starts_with("--force=") || arg.starts_with("--screen-reader=")) {
      return failure("option '" + std::string(arg.substr(0, arg.find('='))) +
                     "' takes no argument");
    } else {
      return failure("unknown option '" + std::string(arg) + "'");
    }
  }
  if (o.force && !o.recordPath) {
    return failure("option '--force' goes with '--record FILE'");
  }
  return o;
}

std::string usageText() {
  return "Usage: kradox-fighter [--screen-reader] [--record FILE [--force]]\n"
         "       kradox-fighter --help | --version\n"
         "A fighting game for the text terminal: type your name, then fight the\n"
         "challenger bout after bout, answering each prompt with a letter and Enter.\n"
         "It needs a terminal of at least 80 by 24 (any size with --screen-reader).\n"
         "\n"
         "  --record FILE  also record the game in FILE as an asciicast v2 recording\n"
         "                 (asciinema play FILE plays it back); FILE must not exist\n"
         "  --force        with --record, replace FILE if it exists\n"
         "  --screen-reader\n"
         "                 say the game as plain lines, for a screen reader: the\n"
         "                 pictures described in words, no cursor moves, in a\n"
         "                 terminal of any size\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "The keys, the rules and the exit status: man 6 kradox-fighter\n";
}

std::string versionText() {
  return "kradox-fighter " KRADOX_VERSION "\n";
}

}  // namespace kradox::cli
