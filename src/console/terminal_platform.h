#pragma once

#include <memory>
#include <optional>

#include "console/platform.h"

namespace kradox::console {

// The real terminal: raw keyboard input, the screen drawn into the top-left
// 80 by 25 cells, and the terminal restored at the end.
class TerminalPlatform final : public Platform {
 public:
  // Puts the terminal into raw mode; nothing when stdin/stdout are no terminal.
  static std::unique_ptr<TerminalPlatform> open();
  ~TerminalPlatform() override;

  Micros monotonicMicros() override;
  double secondsSinceMidnight() override;
  void present(const Screen& screen) override;
  void bell() override;
  KeyWait waitKey(std::optional<Micros> deadline) override;
  void finish(const Screen& screen) override;

 private:
  TerminalPlatform();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kradox::console
