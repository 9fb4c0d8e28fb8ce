#include "cli/start_up.h"

#include <optional>

#include "cli/options.h"
#include "console/console.h"
#include "console/generator.h"
#include "record/asciicast.h"
#include "record/recording_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

namespace kradox::cli {

namespace {

// --help and --version: 1, with a line on the standard error, when the text
// cannot be written.
int printText(System& system, const std::string& text, const char* what) {
  std::string whyNot;
  if (system.writeOut(text, whyNot)) {
    return 0;
  }
  system.writeError("kradox-fighter: cannot write the " + std::string(what) + ": " + whyNot);
  return kNotWritten;
}

// One error line, its control bytes shown as escapes.
void sayError(System& system, const std::string& message) {
  system.writeError("kradox-fighter: " + printable(message, system.utf8()));
}

std::unique_ptr<GameFile> createRecording(const Options& options, System& system,
                                          std::string& whyNot) {
  record::CastHeader header;
  header.width = console::Screen::kCols;
  header.height = console::Screen::kRows;
  header.timestamp = system.unixSeconds();
  header.title = "Kradox Fighter";
  header.term = system.terminalType();
  return system.createFile(*options.recordPath, options.force, record::castHeader(header), whyNot);
}

// Plays one game on the console, the recording beside it if there is one.
void play(const Options& options, console::Platform& console, GameFile* file) {
  std::optional<record::RecordingPlatform> recorder;
  console::Platform* platform = &console;
  if (file) {
    recorder.emplace(
        console, [file](std::string_view line) { return file->append(line); },
        options.screenReader ? record::RecordingPlatform::Shows::Lines
                             : record::RecordingPlatform::Shows::Screen);
    platform = &*recorder;
  }
  console::Generator generator;
  console::Console screen(*platform, generator);
  if (options.screenReader) {
    // No screen keeps time for a listener: pauses wait for the voice.
    screen.paceSpeech(options.speechRate);
  }
  script::Runner runner(screen, scenes::sceneTable());
  // Every ending, the break and the end of input alike, exits with 0.
  runner.run();
}

}  // namespace

int startUp(std::span<const std::string_view> args, System& system) {
  const Options options = parseOptions(args);
  switch (options.action) {
    case Options::Action::Help:
      return printText(system, usageText(), "help");
    case Options::Action::Version:
      return printText(system, versionText(), "version");
    default:
      break;
  }
  system.prepare();
  if (options.action == Options::Action::Fail) {
    sayError(system, options.error);
    system.writeError(std::string(kTryHelp));
    return kUsage;
  }

  std::string whyNot;
  std::unique_ptr<GameFile> file;
  if (options.recordPath) {
    file = createRecording(options, system, whyNot);
    if (!file) {
      sayError(system, whyNot);
      return kUsage;
    }
  }
  auto console = system.openConsole(options.screenReader, whyNot);
  if (!console) {
    if (file) {
      file->discard();
    }
    sayError(system, whyNot);
    return kNoConsole;
  }
  // The game starts: only now does the recording take its name.
  if (file && !file->commit(whyNot)) {
    console.reset();
    file->discard();
    sayError(system, whyNot);
    return kUsage;
  }
  play(options, *console, file.get());
  // The console is given back before a slow recording's reader is waited for.
  console.reset();
  if (file && !file->finish()) {
    sayError(system, "the recording in '" + *options.recordPath + "' stopped: " + file->failure());
  }
  return 0;
}

}  // namespace kradox::cli
