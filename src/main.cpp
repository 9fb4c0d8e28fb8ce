#include <cstdio>
#include <cstdlib>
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
#include "terminal/recording_file.h"
#include "terminal/terminal_platform.h"

namespace {

using namespace kradox;

// Exit statuses besides 0: no terminal to play in, a command line refused.
constexpr int kNoTerminal = 1;
constexpr int kUsage = 2;

// --help and --version: the text on standard output; 1 when it cannot be
// written there.
int printText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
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
      return printText(cli::usageText());
    case cli::Options::Action::Version:
      return printText(cli::versionText());
    case cli::Options::Action::Fail:
      std::fprintf(stderr, "kradox-fighter: %s\n%s\n", options.error.c_str(),
                   std::string(cli::kTryHelp).c_str());
      return kUsage;
    case cli::Options::Action::Play:
      break;
  }

  std::string whyNot;
  std::unique_ptr<terminal::RecordingFile> file;
  if (options.recordPath) {
    file = createRecording(options, whyNot);
    if (!file) {
      std::fprintf(stderr, "kradox-fighter: %s\n", whyNot.c_str());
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
    std::fprintf(stderr, "kradox-fighter: %s\n", whyNot.c_str());
    return kNoTerminal;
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
  if (recorder && recorder->stopped()) {
    std::fprintf(stderr, "kradox-fighter: the recording in '%s' stopped: %s\n",
                 options.recordPath->c_str(), file->failure().c_str());
  }
  return 0;
}
