#pragma once

#include <string_view>

#include "console/platform.h"
#include "transcript/sink.h"

namespace kradox::console {

// Passes the transcript on to the platform's sink and, once given a rate,
// keeps count of when a voice at that rate, saying each line from the moment
// it is said and one line after another, would have said them all. The reply
// is left out: its keys are echoed as they are typed.
class SpeechPace final : public transcript::Sink {
 public:
  SpeechPace(Platform& platform, transcript::Sink* next) : platform_(platform), next_(next) {}

  // The sink the transcript is given: none where the platform has none.
  transcript::Sink* sink() { return next_ != nullptr ? this : nullptr; }

  // From now on, counts at `wordsPerMinute` (0: not at all).
  void setRate(double wordsPerMinute) { wordsPerMinute_ = wordsPerMinute; }
  bool counting() const { return wordsPerMinute_ > 0 && next_ != nullptr; }
  // When the voice would be done, on the platform's monotonic clock (0
  // while nothing is counted).
  Micros doneAt() const { return doneAt_; }

  void line(std::string_view text) override;
  void reply(std::string_view text, std::size_t cursor) override { next_->reply(text, cursor); }
  void replyEnd() override { next_->replyEnd(); }

 private:
  Platform& platform_;
  transcript::Sink* next_;
  double wordsPerMinute_ = 0;
  Micros doneAt_ = 0;
};

}  // namespace kradox::console
