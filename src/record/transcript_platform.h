#pragma once

#include <optional>

#include "console/platform.h"
#include "record/transcript_text.h"
#include "transcript/tee.h"

namespace kradox::record {

using console::KeyWait;
using console::Micros;
using console::Platform;
using console::Screen;

// Wraps the platform the game plays on and writes what the game says as
// plain text (TranscriptText) beside whatever transcript the wrapped platform
// keeps itself; the screen, the keys and the clock pass straight through.
class TranscriptPlatform final : public Platform {
 public:
  TranscriptPlatform(Platform& inner, TranscriptText::Out out);

  Micros monotonicMicros() override { return inner_.monotonicMicros(); }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  void present(const Screen& screen) override { inner_.present(screen); }
  void bell() override { inner_.bell(); }
  KeyWait waitKey(std::optional<Micros> deadline) override { return inner_.waitKey(deadline); }
  // A reply still being typed at the end is written as it stands.
  void finish(const Screen& screen) override;
  transcript::Sink* transcriptSink() override { return &tee_; }

 private:
  Platform& inner_;
  TranscriptText text_;
  transcript::Tee tee_;
};

}  // namespace kradox::record
