#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/platform.h"

namespace kradox::terminal {

using console::KeyWait;
using console::Micros;
using console::Platform;
using console::Screen;

// The real terminal: raw keyboard input decoded into key presses (with the
// kitty keyboard protocol where the terminal speaks it), the screen drawn
// into the top-left 80 by 25 cells by writing only what changed, and the
// terminal restored at the end, on a stop and on the signals that end the
// program. A window smaller than 80 by 24 shows a notice until it grows.
class TerminalPlatform final : public Platform {
 public:
  // What the terminal is shown: the game's screen, or the transcript as plain
  // lines for a screen reader (no cursor addressing, no queries, any size).
  enum class Output { Screen, Lines };

  // Puts the terminal into raw mode and asks it what it supports, without
  // waiting: the first frame is drawn with the plain traits, and each answer
  // is put to use as it comes (started in the background, stopped until it
  // is brought to the foreground). Nothing, with the reason in `whyNot` and
  // neither terminal touched, when the output is no terminal, one that
  // cannot place the cursor (TERM=dumb), or another terminal than the
  // keyboard's. Input from a pipe is played as typed keys. With Lines
  // nothing is asked and a terminal that cannot place the cursor will do.
  static std::unique_ptr<TerminalPlatform> open(std::string& whyNot,
                                                Output output = Output::Screen);
  // Why open() would refuse, found without touching either terminal; empty
  // when it would not.
  static std::string refusal(Output output = Output::Screen);
  // Restores the terminal if finish() did not.
  ~TerminalPlatform() override;

  Micros monotonicMicros() override;
  double secondsSinceMidnight() override;
  // Blocks while the window is too small (keys typed meanwhile stay queued).
  void present(const Screen& screen) override;
  void bell() override;
  KeyWait waitKey(std::optional<Micros> deadline) override;
  void finish(const Screen& screen) override;
  // The line writer with Lines, else none.
  transcript::Sink* transcriptSink() override;

 private:
  TerminalPlatform();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kradox::terminal
