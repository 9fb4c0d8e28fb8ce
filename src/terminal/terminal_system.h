#pragma once

#include "cli/start_up.h"

namespace kradox::terminal {

// The POSIX system under the shared start-up: the standard streams, the
// recording's and the transcript's files (RecordingFile) and the terminal (TerminalPlatform).
class TerminalSystem final : public cli::System {
 public:
  bool writeOut(std::string_view text, std::string& whyNot) override;
  void writeError(std::string_view line) override;
  // Makes descriptors 0 to 2 valid and reads the locale.
  void prepare() override;
  bool utf8() override { return utf8_; }
  std::unique_ptr<cli::GameFile> createFile(const std::string& path, bool replace,
                                            std::string_view header, std::string& whyNot) override;
  std::string consoleRefusal(bool lines) override;
  std::unique_ptr<console::Platform> openConsole(bool lines, std::string& whyNot) override;
  std::int64_t unixSeconds() override;
  std::string terminalType() override;

 private:
  bool utf8_ = false;
};

}  // namespace kradox::terminal
