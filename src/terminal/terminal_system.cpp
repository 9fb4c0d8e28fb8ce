/*
 * Answers the shared start-up's requests by passing each one on: text to the standard streams,
 * files to RecordingFile and the console to TerminalPlatform. prepare() has to run before anything
 * is opened, and utf8() is false until then. Where a request can be refused, the caller's whyNot
 * goes down to the callee, and the bool or pointer that comes back tells the outcome.
 */
#include "terminal/terminal_system.h"

#include <cstdlib>

#include "cli/standard_streams.h"
#include "terminal/process_start.h"
#include "terminal/recording_file.h"
#include "terminal/terminal_platform.h"

namespace kradox::terminal {

namespace {

// How long the recording's reader is waited for at the end: while it takes
// some at least every second, five seconds at most.
constexpr int kDrainQuietMs = 1000;
constexpr int kDrainTotalMs = 5000;

class TerminalFile final : public cli::GameFile {
 public:
  // Takes over the file, which must not be null: the methods use it unchecked.
  explicit TerminalFile(std::unique_ptr<RecordingFile> file) : file_(std::move(file)) {}
  bool commit(std::string& whyNot) override { return file_->commit(whyNot); }
  bool append(std::string_view line) override { return file_->append(line); }
  bool finish() override { return file_->finish(kDrainQuietMs, kDrainTotalMs); }
  void discard() override { file_->discard(); }
  std::string failure() const override { return file_->failure(); }

 private:
  std::unique_ptr<RecordingFile> file_;
};

}  // namespace

bool TerminalSystem::writeOut(std::string_view text, std::string& whyNot) {
  return cli::writeStandardOutput(text, whyNot);
}

void TerminalSystem::writeError(std::string_view line) {
  cli::writeStandardErrorLine(line);
}

void TerminalSystem::prepare() {
  // Before anything opens: a closed 0, 1 or 2 must not become the
  // recording or the terminal's wake-up pipe.
  ensureStandardDescriptors();
  // Read once and kept, so utf8() doesn't follow a later change of the locale.
  utf8_ = localeIsUtf8();
}

std::unique_ptr<cli::GameFile> TerminalSystem::createFile(const std::string& path, bool replace,
                                                          std::string_view header,
                                                          std::string& whyNot) {
  auto file = RecordingFile::create(path, replace, header, whyNot);
  // Passed on as null, since a wrapper around nothing would look like an open file to the caller.
  if (!file) {
    return nullptr;
  }
  return std::make_unique<TerminalFile>(std::move(file));
}

namespace {

TerminalPlatform::Output outputFor(bool lines) {
  return lines ? TerminalPlatform::Output::Lines : TerminalPlatform::Output::Screen;
}

}  // namespace

std::string TerminalSystem::consoleRefusal(bool lines) {
  return TerminalPlatform::refusal(outputFor(lines));
}

std::unique_ptr<console::Platform> TerminalSystem::openConsole(bool lines, std::string& whyNot) {
  return TerminalPlatform::open(whyNot, outputFor(lines));
}

std::int64_t TerminalSystem::unixSeconds() {
  // The qualifier is needed: a bare unixSeconds() would find this method first and call itself
  // without end.
  return terminal::unixSeconds();
}

std::string TerminalSystem::terminalType() {
  const char* term = std::getenv("TERM");
  // getenv gives null when TERM is unset, and a std::string can't be built from null. Unset and
  // empty therefore read the same.
  return term != nullptr ? term : "";
}

}  // namespace kradox::terminal
