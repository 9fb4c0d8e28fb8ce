/*
 * Lets one transcript feed two sinks in step, so that both get the same lines and replies in the
 * same order.
 */
#pragma once

#include "transcript/sink.h"

namespace kradox::transcript {

// Hands every call to two sinks, the first (if any) first.
class Tee final : public Sink {
 public:
  // Neither sink is owned, so both must outlive the tee.
  Tee(Sink* first, Sink& second) : first_(first), second_(second) {}

  void line(std::string_view text) override {
    if (first_ != nullptr) {
      first_->line(text);
    }
    second_.line(text);
  }
  void reply(std::string_view text, std::size_t cursor) override {
    if (first_ != nullptr) {
      first_->reply(text, cursor);
    }
    second_.reply(text, cursor);
  }
  void replyEnd() override {
    if (first_ != nullptr) {
      first_->replyEnd();
    }
    second_.replyEnd();
  }

 private:
  Sink* first_;
  Sink& second_;
};

}  // namespace kradox::transcript
