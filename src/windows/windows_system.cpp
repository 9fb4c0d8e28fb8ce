/*
 * Implements the start-up code's system interface by handing requests on: recordings go to
 * RecordingFile, the console to WindowsPlatform, the standard streams to the cli helpers. The
 * clock, the code page and TERM are read afresh at each call, and WindowsSystem declares no fields
 * of its own. Failures come back as a null pointer or false, with the reason in `whyNot`.
 */
#include "windows/windows_system.h"

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "cli/standard_streams.h"
#include "windows/console_cells.h"
#include "windows/recording_file.h"
#include "windows/windows_platform.h"

namespace kradox::windows {

namespace {

// Adapts RecordingFile, which does not derive from cli::GameFile. The methods use `file_`
// unchecked, so it must not be null; createFile() tests for that first.
class WindowsFile final : public cli::GameFile {
 public:
  explicit WindowsFile(std::unique_ptr<RecordingFile> file) : file_(std::move(file)) {}
  bool commit(std::string& whyNot) override { return file_->commit(whyNot); }
  bool append(std::string_view line) override { return file_->append(line); }
  bool finish() override { return file_->finish(); }
  void discard() override { file_->discard(); }
  std::string failure() const override { return file_->failure(); }

 private:
  std::unique_ptr<RecordingFile> file_;
};

}  // namespace

bool WindowsSystem::writeOut(std::string_view text, std::string& whyNot) {
  // Byte for byte: the C runtime's text mode would add a CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  return cli::writeStandardOutput(text, whyNot);
}

void WindowsSystem::writeError(std::string_view line) {
  cli::writeStandardErrorLine(line);
}

bool WindowsSystem::utf8() {
  return GetConsoleOutputCP() == CP_UTF8;
}

std::unique_ptr<cli::GameFile> WindowsSystem::createFile(const std::string& path, bool replace,
                                                         std::string_view header,
                                                         std::string& whyNot) {
  auto file = RecordingFile::create(path, replace, header, whyNot);
  if (!file) {
    return nullptr;
  }
  return std::make_unique<WindowsFile>(std::move(file));
}

// The argument is ignored because redirected output rules out the screen and plain lines alike. A
// missing console is found only by openConsole().
std::string WindowsSystem::consoleRefusal(bool) {
  return WindowsPlatform::refusal();
}

std::unique_ptr<console::Platform> WindowsSystem::openConsole(bool lines, std::string& whyNot) {
  return WindowsPlatform::open(
      whyNot, lines ? WindowsPlatform::Output::Lines : WindowsPlatform::Output::Screen);
}

std::int64_t WindowsSystem::unixSeconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // For example, 116444736000000000 ticks / 10000000 = 11644473600 s, which gives Unix time 0.
  const std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  // 100 ns ticks since 1601-01-01; the Unix epoch is 11644473600 s later.
  return static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600LL;
}

std::string WindowsSystem::terminalType() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

std::vector<std::string> commandLineArguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) {
    return args;
  }
  for (int i = 1; i < count; ++i) {
    const std::wstring_view a(argv[i]);
    // wchar_t is 16 bits on Windows, so copying unit by unit keeps surrogate pairs intact.
    args.push_back(utf8(std::u16string(a.begin(), a.end())));
  }
  // One call frees the array and its strings together; `args` holds its own copies by now.
  LocalFree(argv);
  return args;
}

}  // namespace kradox::windows
