#pragma once

#include <optional>

#include "console/platform.h"
#include "record/transcript_text.h"
#include "transcript/tee.h"

namespace kradox::record {

// Wraps the platform the game plays on and writes what the game says as
// plain text (TranscriptText) beside whatever transcript the wrapped platform
// keeps itself; the screen, the keys and the clock pass straight through.
class TranscriptPlatform final : public console::Platform {
 public:
  TranscriptPlatform(console::Platform& inner, TranscriptText::Out out);

  console::Micros monotonicMicros() override { return inner_.monotonicMicros(); }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  void present(const console::Screen& screen) override { inner_.present(screen); }
  void bell() override { inner_.bell(); }
  console::KeyWait waitKey(std::optional<console::Micros> deadline) override {
    return inner_.waitKey(deadline);
  }
  // A reply still being typed at the end is written as it stands.
  void finish(const console::Screen& screen) override;
  transcript::Sink* transcriptSink() override { return &tee_; }

 private:
  console::Platform& inner_;
  TranscriptText text_;
  transcript::Tee tee_;
};

}  // namespace kradox::record
