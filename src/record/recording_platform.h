#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/line_writer.h"
#include "ansi/terminal_renderer.h"
#include "console/platform.h"
#include "transcript/tee.h"

namespace kradox::record {

using console::KeyWait;
using console::Micros;
using console::Platform;
using console::Screen;

// Wraps the platform the game plays on and records what it shows: at each
// flush of the screen, at each bell and at the end, the bytes that draw it on
// an 80 by 25 terminal that is only assumed to speak UTF-8 (no queries, no
// keyboard protocol, no synchronized output), handed to the sink as one
// asciicast output event timed by the wrapped platform's monotonic clock
// from the moment of construction. Everything else passes straight through.
class RecordingPlatform final : public Platform {
 public:
  // One whole line to write; false when it could not be written. After the
  // first false nothing more is recorded, and the game plays on.
  using Sink = std::function<bool(std::string_view line)>;

  // What the recording holds: the game's screen, or the transcript's lines
  // as a screen reader's terminal was shown them.
  enum class Shows { Screen, Lines };

  RecordingPlatform(Platform& inner, Sink sink, Shows shows = Shows::Screen);

  // The terminal the recording is drawn for.
  static ansi::TerminalTraits portableTraits();

  Micros monotonicMicros() override { return inner_.monotonicMicros(); }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  // The wrapped platform shows the screen first (it may block), then the
  // event is written.
  void present(const Screen& screen) override;
  // Sounded with the next flush, once however many come before it.
  void bell() override;
  KeyWait waitKey(std::optional<Micros> deadline) override { return inner_.waitKey(deadline); }
  void finish(const Screen& screen) override;
  // With Lines, the wrapped platform's sink and the recording's own lines.
  transcript::Sink* transcriptSink() override;

  // True once the sink has refused a line.
  bool stopped() const { return stopped_; }

 private:
  void record(std::string_view bytes);
  // "\a" when a bell is due since the last flush (and no longer due after).
  std::string takeBell();
  // The bytes that bring the recorded terminal up to date.
  std::string frame(const Screen& screen, bool last);

  Platform& inner_;
  Sink sink_;
  ansi::TerminalRenderer renderer_;
  Micros start_;
  bool stopped_ = false;
  bool bellDue_ = false;
  std::optional<ansi::LineWriter> lines_;
  std::optional<transcript::Tee> tee_;
};

}  // namespace kradox::record
