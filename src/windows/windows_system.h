#pragma once

#include <string>
#include <vector>

#include "cli/start_up.h"

namespace kradox::windows {

// The Windows system under the shared start-up: the standard streams in
// binary mode, the recording's Win32 file and the console (WindowsPlatform).
class WindowsSystem final : public cli::System {
 public:
  bool writeOut(std::string_view text, std::string& whyNot) override;
  void writeError(std::string_view line) override;
  void prepare() override {}
  // True when the console shows UTF-8 (code page 65001).
  bool utf8() override;
  std::unique_ptr<cli::GameFile> createFile(const std::string& path, bool replace,
                                            std::string_view header, std::string& whyNot) override;
  // The output redirected to a file or a pipe.
  std::string consoleRefusal(bool lines) override;
  std::unique_ptr<console::Platform> openConsole(bool lines, std::string& whyNot) override;
  std::int64_t unixSeconds() override;
  std::string terminalType() override;
};

// The program's arguments after its name, in UTF-8, from the UTF-16 command
// line (so that any file name survives, whatever the code page).
std::vector<std::string> commandLineArguments();

}  // namespace kradox::windows
