#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "console/console.h"
#include "console/generator.h"
#include "record/asciicast.h"
#include "record/recording_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"
#include "terminal/process_start.h"
#include "terminal/recording_file.h"
#include "terminal/terminal_platform.h"

namespace {

using namespace kradox;

// Exit statuses besides 0: no terminal to play in, or the help or version
// not written; a command line refused.
constexpr int kNoTerminal = 1;
constexpr int kNotWritten = 1;
constexpr int kUsage = 2;

// How long the recording's reader is waited for at the end: while it takes
// some at least every second, five seconds at most.
constexpr int kDrainQuietMs = 1000;
constexpr int kDrainTotalMs = 5000;

// --help and --version: the text on standard output; 1, with a line on the
// standard error, when it cannot be written there.
int printText(const std::string& text, const char* what) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 &&
      std::ferror(stdout) == 0) {
    return 0;
  }
  const int error = errno;
  std::fprintf(stderr, "kradox-fighter: cannot write the %s: %s\n", what,
               error != 0 ? std::strerror(error) : "write error");
  return kNotWritten;
}

// One error line, its control bytes shown as escapes.
void sayError(const std::string& message, bool utf8) {
  std::fprintf(stderr, "kradox-fighter: %s\n", cli::printable(message, utf8).c_str());
}

// The recording's file, made and headed before the terminal is touched.
std::unique_ptr<terminal::RecordingFile> createRecording(const cli::Options& options,
                                                         std::string& whyNot) {
  record::CastHeader header;
  header.width = console::Screen::kCols;
  header.height = console::Screen::kRows;
  header.timestamp = terminal::unixSeconds();
  header.title = "Kradox Fighter";
  if (const char* term = std::getenv("TERM")) {
    header.term = term;
  }
  return terminal::RecordingFile::create(*options.recordPath, options.force,
                                         record::castHeader(header), whyNot);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const cli::Options options = cli::parseOptions(args);
  switch (options.action) {
    case cli::Options::Action::Help:
      return printText(cli::usageText(), "help");
    case cli::Options::Action::Version:
      return printText(cli::versionText(), "version");
    default:
      break;
  }
  // Before anything opens: a closed 0, 1 or 2 must not become the
  // recording or the terminal's wake-up pipe.
  terminal::ensureStandardDescriptors();
  const bool utf8 = terminal::localeIsUtf8();
  if (options.action == cli::Options::Action::Fail) {
    sayError(options.error, utf8);
    std::fprintf(stderr, "%s\n", std::string(cli::kTryHelp).c_str());
    return kUsage;
  }

  std::string whyNot;
  std::unique_ptr<terminal::RecordingFile> file;
  if (options.recordPath) {
    file = createRecording(options, whyNot);
    if (!file) {
      sayError(whyNot, utf8);
      return kUsage;
    }
  }
  const auto output = options.screenReader ? terminal::TerminalPlatform::Output::Lines
                                           : terminal::TerminalPlatform::Output::Screen;
  auto terminal = terminal::TerminalPlatform::open(whyNot, output);
  if (!terminal) {
    if (file) {
      file->discard();
    }
    sayError(whyNot, utf8);
    return kNoTerminal;
  }
  // The game starts: only now does the recording take its name.
  if (file && !file->commit(whyNot)) {
    terminal.reset();
    file->discard();
    sayError(whyNot, utf8);
    return kUsage;
  }
  std::optional<record::RecordingPlatform> recorder;
  console::Platform* platform = terminal.get();
  if (file) {
    recorder.emplace(
        *terminal, [&file](std::string_view line) { return file->append(line); },
        options.screenReader ? record::RecordingPlatform::Shows::Lines
                             : record::RecordingPlatform::Shows::Screen);
    platform = &*recorder;
  }

  console::Generator generator;
  console::Console screen(*platform, generator);
  script::Runner runner(screen, scenes::sceneTable());
  // Every ending, the break and the end of input alike, exits with 0.
  runner.run();
  terminal.reset();
  if (file && !file->finish(kDrainQuietMs, kDrainTotalMs)) {
    sayError("the recording in '" + *options.recordPath + "' stopped: " + file->failure(), utf8);
  }
  return 0;
}
