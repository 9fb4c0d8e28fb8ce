/*
 * Turns the command line into an Options value and builds the help and version texts. parseOptions
 * walks the arguments once, lets small helpers judge file names and speech rates, and returns at
 * the first wrong one. Rules that tie several options together wait until the walk is over, and
 * help or version is granted only after those. Messages quote arguments raw, so startUp passes
 * them through printable on their way to the terminal.
 */
#include "cli/options.h"

#include <optional>
#include <string>

#include "cli/version.h"

namespace kradox::cli {

namespace {

// Starts from a fresh Options, so nothing parsed before the error reaches the caller.
Options failure(std::string why) {
  Options o;
  o.action = Options::Action::Fail;
  o.error = std::move(why);
  return o;
}

// The options that name a file, and where the name goes.
struct FileOption {
  std::string_view name;
  std::optional<std::string> Options::*path;
};

// A row added here is parsed without further code, but the checks on --force and on equal names in
// parseOptions list the paths by hand.
constexpr FileOption kFileOptions[] = {
    {"--record", &Options::recordPath},
    {"--transcript", &Options::transcriptPath},
};

// The file option `arg` is, alone or with "=FILE"; none when it is another.
const FileOption* fileOption(std::string_view arg) {
  for (const FileOption& option : kFileOptions) {
    // The name must be followed by the end or '=', so "--recording" is not taken for "--record".
    if (arg.starts_with(option.name) &&
        (arg.size() == option.name.size() || arg[option.name.size()] == '=')) {
      return &option;
    }
  }
  return nullptr;
}

// Leaves every other field at its default, whatever else was parsed.
Options only(Options::Action action) {
  Options o;
  o.action = action;
  return o;
}

// espeak-ng's own range of rates.
constexpr int kSlowestSpeech = 80;
constexpr int kFastestSpeech = 450;

// A whole number of words a minute within that range, digits only.
bool readSpeechRate(std::string_view text, int& rate) {
  // Three digits at most keep the value below 1000, so it cannot overflow; "0175" is refused for
  // its length, while "090" is read as 90.
  if (text.empty() || text.size() > 3) {
    return false;
  }
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value < kSlowestSpeech || value > kFastestSpeech) {
    return false;
  }
  rate = value;
  return true;
}

}  // namespace

Options parseOptions(std::span<const std::string_view> args) {
  Options o;
  // The first of --help and --version asked for; it is done only when every
  // other argument is sound too.
  std::optional<Options::Action> asked;
  bool optionsEnded = false;
  // speechRate has a default, so its value alone cannot tell whether the option was given.
  bool rateGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // No operands exist, so whatever follows "--" is refused, even "--help"; a lone "-" is refused
    // as well.
    if (optionsEnded || !arg.starts_with('-') || arg == "-") {
      return failure("unexpected argument '" + std::string(arg) + "'");
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-V") {
      if (!asked) {
        asked = arg == "--help" || arg == "-h" ? Options::Action::Help : Options::Action::Version;
      }
    } else if (arg == "--force") {
      o.force = true;
    } else if (arg == "--screen-reader") {
      o.screenReader = true;
    } else if (arg == "--speech-rate" || arg.starts_with("--speech-rate=")) {
      std::string_view wpm;
      // The name takes 13 characters and '=' the 14th, so "--speech-rate=" gives an empty text,
      // which readSpeechRate refuses.
      if (arg.size() > 13) {
        wpm = arg.substr(14);
      } else if (i + 1 < args.size()) {
        // Taken even when it starts with '-': readSpeechRate then refuses it, as it accepts digits
        // only.
        wpm = args[++i];
      }
      if (!readSpeechRate(wpm, o.speechRate)) {
        return failure("option '--speech-rate' needs words a minute, from " +
                       std::to_string(kSlowestSpeech) + " to " + std::to_string(kFastestSpeech));
      }
      rateGiven = true;
    } else if (const FileOption* file = fileOption(arg)) {
      std::string_view name;
      // After '=' a name may start with a dash: "--record=-x" names "-x", but "--record -x" is
      // refused.
      if (arg.size() > file->name.size()) {
        name = arg.substr(file->name.size() + 1);
      } else if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
        // A word that looks like an option is not taken for the file: a
        // forgotten name must not turn "--force" or "--help" into one.
        name = args[++i];
      }
      if (name.empty()) {
        return failure("option '" + std::string(file->name) + "' needs a file name");
      }
      // A repeated option overwrites the earlier name, so the last one counts.
      o.*(file->path) = std::string(name);
    } else if (arg.starts_with("--help=") || arg.starts_with("--version=") ||
               arg.starts_with("--force=") || arg.starts_with("--screen-reader=")) {
      return failure("option '" + std::string(arg.substr(0, arg.find('='))) +
                     "' takes no argument");
    } else {
      return failure("unknown option '" + std::string(arg) + "'");
    }
  }
  // Checked after the loop because options come in any order, and before help, so "--force --help"
  // is refused.
  if (o.force && !o.recordPath && !o.transcriptPath) {
    return failure("option '--force' goes with '--record FILE' or '--transcript FILE'");
  }
  // Two unset paths compare equal, hence the first test. Names are compared as text: "a" and "./a"
  // count as different.
  if (o.recordPath && o.recordPath == o.transcriptPath) {
    return failure("options '--record' and '--transcript' name the same file");
  }
  if (rateGiven && !o.screenReader) {
    return failure("option '--speech-rate' goes with '--screen-reader'");
  }
  if (asked) {
    return only(*asked);
  }
  return o;
}

std::string printable(std::string_view text, bool utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escapeByte = [&out](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // These act on a terminal in either encoding, so they are handled before utf8 matters.
    if (b < 0x20 || b == 0x7F) {
      switch (b) {
        case 0x1B:
          out += "\\e";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          escapeByte(b);
      }
      ++i;
      continue;
    }
    if (b == '\\') {
      // Doubled, so that an escape read back is never a name's own text.
      out += "\\\\";
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (!utf8) {
      // A single-byte terminal takes 0x80 to 0x9f for controls (0x9b: CSI).
      if (b < 0xA0) {
        escapeByte(b);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    // A whole UTF-8 character is kept, but a C1 control (U+0080 to U+009F);
    // a byte that starts no whole character is escaped alone.
    std::size_t len = 0;
    char32_t cp = 0;
    // The smallest code point that needs len bytes. A lower one is an overlong form: E0 80 80
    // decodes to 0, below 0x800, and is escaped.
    char32_t least = 0;
    // Stray continuation bytes and the leads C0, C1 and F5 to FF match no range; len stays 0 and
    // they are escaped.
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1Fu, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0Fu, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07u, least = 0x10000;
    }
    // Tested before the loop reads ahead, so a character cut off by the end of the text is never
    // read past it.
    bool whole = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; whole && k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      whole = (c & 0xC0) == 0x80;
      // Six bits from each continuation byte: C3 A9 starts at 3 and becomes 0xE9.
      cp = (cp << 6) | (c & 0x3Fu);
    }
    whole = whole && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!whole) {
      escapeByte(b);
      // Steps over the lead alone, so the next byte is judged afresh: E2 41 gives "\xe2A".
      ++i;
    } else if (cp < 0xA0) {
      // U+009B arrives as C2 9B and leaves as "\xc2\x9b".
      for (std::size_t k = 0; k < len; ++k) {
        escapeByte(static_cast<unsigned char>(text[i + k]));
      }
      i += len;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

// The default of 175 is spelled out here and has to follow Options::speechRate.
std::string usageText() {
  return "Usage: kradox-fighter [--screen-reader [--speech-rate WPM]]\n"
         "                      [--record FILE] [--transcript FILE] [--force]\n"
         "       kradox-fighter -h | --help | -V | --version\n"
         "A fighting game for the text terminal: type your name, then fight the\n"
         "challenger bout after bout, answering each prompt with a letter and Enter.\n"
         "It needs a terminal of at least 80 by 24 (any size with --screen-reader).\n"
         "\n"
         "  --record FILE  also record the game in FILE as an asciicast v2 recording\n"
         "                 (asciinema play FILE plays it back); FILE must not exist\n"
         "  --transcript FILE\n"
         "                 also write what the game says in FILE as plain text, one\n"
         "                 line each (the lines --screen-reader shows); FILE must\n"
         "                 not exist\n"
         "  --force        replace the FILE of --record or --transcript if it exists\n"
         "  --screen-reader\n"
         "                 say the game as plain lines, for a screen reader: the\n"
         "                 pictures described in words, no cursor moves, in a\n"
         "                 terminal of any size\n"
         "  --speech-rate WPM\n"
         "                 with --screen-reader, a pause lasts until what it follows\n"
         "                 could be said at WPM words a minute (default 175)\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "The keys, the rules and the exit status: man 6 kradox-fighter\n";
}

// KRADOX_VERSION must be a string literal, since it is joined to its neighbours at compile time.
std::string versionText() {
  return "kradox-fighter " KRADOX_VERSION
         "\n"
         "Copyright (c) 2026 the Kradox Fighter authors\n"
         "License: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace kradox::cli
