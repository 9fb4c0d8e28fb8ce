#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/platform.h"

namespace kradox::windows {

using console::KeyWait;
using console::Micros;
using console::Screen;

// The Windows console on the classic console API: the 80 by 25 cells drawn
// with one WriteConsoleOutputW per flush at the top-left of the window as
// found, keys from ReadConsoleInputW (Shift, Ctrl, Alt and the lock keys
// alone end a pause), the break keys as keys or as control signals, and the
// console given back as found on every way out. A window smaller than 80 by
// 24 shows a notice until it grows.
class WindowsPlatform final : public console::Platform {
 public:
  // What the console is shown: the game's screen, or the transcript as plain
  // lines for a screen reader (written with WriteConsoleW, any size).
  enum class Output { Screen, Lines };

  // Opens CONIN$ and CONOUT$ (never the standard handles, which may be
  // redirected), saves the console's state and sets the modes the game
  // needs, with the timer at 1 ms. Nothing, with the reason in `whyNot` and
  // the console untouched, when the output is redirected or there is no
  // console.
  static std::unique_ptr<WindowsPlatform> open(std::string& whyNot, Output output = Output::Screen);
  // Why open() would refuse, found without touching the console; empty when
  // it may not.
  static std::string refusal();
  // Gives the console back if finish() did not.
  ~WindowsPlatform() override;

  Micros monotonicMicros() override;
  double secondsSinceMidnight() override;
  // Blocks while the window is too small (keys typed meanwhile stay queued).
  void present(const Screen& screen) override;
  void bell() override;
  KeyWait waitKey(std::optional<Micros> deadline) override;
  // Leaves the last screen on display with the cursor where it stands, drops
  // the keys still waiting and gives the console back.
  void finish(const Screen& screen) override;
  transcript::Sink* transcriptSink() override;

 private:
  WindowsPlatform();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kradox::windows
