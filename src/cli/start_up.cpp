#include "cli/start_up.h"

#include <optional>

#include "cli/options.h"
#include "console/console.h"
#include "console/generator.h"
#include "record/asciicast.h"
#include "record/recording_platform.h"
#include "record/transcript_platform.h"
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

std::string recordingHeader(System& system) {
  record::CastHeader header;
  header.width = console::Screen::kCols;
  header.height = console::Screen::kRows;
  header.timestamp = system.unixSeconds();
  header.title = "Kradox Fighter";
  header.term = system.terminalType();
  return record::castHeader(header);
}

// The files the game writes while it plays, each made before anything else
// is touched and given up together when the game does not start.
struct GameFiles {
  std::unique_ptr<GameFile> recording;
  std::unique_ptr<GameFile> transcript;

  void discard() {
    for (GameFile* file : {recording.get(), transcript.get()}) {
      if (file) {
        file->discard();
      }
    }
  }
};

// Makes the files the options ask for; false, with the line saying why,
// when one is refused (and nothing of the others stays).
bool createFiles(const Options& options, System& system, GameFiles& files, std::string& whyNot) {
  if (options.recordPath) {
    files.recording =
        system.createFile(*options.recordPath, options.force, recordingHeader(system), whyNot);
    if (!files.recording) {
      return false;
    }
  }
  if (options.transcriptPath) {
    files.transcript = system.createFile(*options.transcriptPath, options.force, "", whyNot);
    if (!files.transcript) {
      files.discard();
      return false;
    }
  }
  return true;
}

// The game starts: the files take their names, or none keeps one.
bool commitFiles(GameFiles& files, std::string& whyNot) {
  for (GameFile* file : {files.recording.get(), files.transcript.get()}) {
    if (file && !file->commit(whyNot)) {
      files.discard();
      return false;
    }
  }
  return true;
}

// Plays one game on the console, the recording and the transcript beside it
// if there are any.
void play(const Options& options, console::Platform& console, GameFiles& files) {
  std::optional<record::RecordingPlatform> recorder;
  std::optional<record::TranscriptPlatform> transcriber;
  console::Platform* platform = &console;
  if (GameFile* file = files.recording.get()) {
    recorder.emplace(
        *platform, [file](std::string_view line) { return file->append(line); },
        options.screenReader ? record::RecordingPlatform::Shows::Lines
                             : record::RecordingPlatform::Shows::Screen);
    platform = &*recorder;
  }
  if (GameFile* file = files.transcript.get()) {
    transcriber.emplace(*platform, [file](std::string_view line) { return file->append(line); });
    platform = &*transcriber;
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

// A slow reader is waited for, for a few seconds; a file that stopped
// during the game is named on the standard error.
void finishFile(System& system, GameFile* file, const char* what, const std::string& path) {
  if (file && !file->finish()) {
    sayError(system, std::string("the ") + what + " in '" + path + "' stopped: " + file->failure());
  }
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
  GameFiles files;
  if (!createFiles(options, system, files, whyNot)) {
    sayError(system, whyNot);
    return kUsage;
  }
  whyNot = system.consoleRefusal(options.screenReader);
  if (!whyNot.empty()) {
    files.discard();
    sayError(system, whyNot);
    return kNoConsole;
  }
  // The game starts: only now do the files take their names, before the
  // console is touched, so that a name lost meanwhile is said on a terminal
  // as it was found.
  if (!commitFiles(files, whyNot)) {
    sayError(system, whyNot);
    return kUsage;
  }
  auto console = system.openConsole(options.screenReader, whyNot);
  if (!console) {
    files.discard();
    sayError(system, whyNot);
    return kNoConsole;
  }
  play(options, *console, files);
  // The console is given back before a slow reader is waited for.
  console.reset();
  if (options.recordPath) {
    finishFile(system, files.recording.get(), "recording", *options.recordPath);
  }
  if (options.transcriptPath) {
    finishFile(system, files.transcript.get(), "transcript", *options.transcriptPath);
  }
  return 0;
}

}  // namespace kradox::cli
