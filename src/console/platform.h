#pragma once

#include <cstdint>
#include <optional>

#include "console/key.h"
#include "console/screen.h"
#include "transcript/sink.h"

namespace kradox::console {

// Microseconds on a monotonic clock.
using Micros = std::int64_t;

struct KeyWait {
  enum class Status : std::uint8_t { Key, Timeout, Closed };
  Status status = Status::Timeout;
  KeyPress key{};
  // False for a key whose key-down signal was raised earlier (once its first
  // bytes could only be a key, by a key-down of its own): it is queued but
  // ends no pause.
  bool keyDown = true;
};

// The console's one door to the outside world: a clock, a keyboard and a
// display. The real terminal and the virtual test platform implement it.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual Micros monotonicMicros() = 0;
  // Local wall-clock seconds since midnight, for the time of day.
  virtual double secondsSinceMidnight() = 0;

  // Makes the display show `screen` (cells, cursor place and shape). Called
  // whenever the console is about to block, and at the end.
  virtual void present(const Screen& screen) = 0;
  // Sounds the bell after everything presented so far; bells due before the
  // display is next brought up to date sound as one.
  virtual void bell() = 0;

  // Blocks until the next key press or until the monotonic `deadline` (none:
  // no limit). A deadline already past only collects a press that is waiting.
  // Closed means no key can ever come again (end of input). A key may come
  // in two parts: a key-down (a Modifier press) as soon as it is sure to be
  // a key, then the key itself, without a key-down, once it is known.
  virtual KeyWait waitKey(std::optional<Micros> deadline) = 0;

  // The program ends: the display keeps its last screen, with the cursor shown
  // where the output left it and the terminal as it was found.
  virtual void finish(const Screen& screen) = 0;

  // Where the transcript of what the game says goes, for a screen reader;
  // none where the screen is the only channel.
  virtual transcript::Sink* transcriptSink() { return nullptr; }
};

}  // namespace kradox::console
