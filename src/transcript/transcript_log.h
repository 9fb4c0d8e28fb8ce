#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "transcript/sink.h"

namespace kradox::transcript {

// Keeps the transcript as finished lines: a reply line counts once, as it
// stood when it ended. Tests compare it with the fixtures; it is also what a
// listener has heard when the game ends.
class TranscriptLog final : public Sink {
 public:
  void line(std::string_view text) override;
  void reply(std::string_view text, std::size_t) override {
    replyOpen_ = true;
    reply_ = text;
  }
  void replyEnd() override;

  const std::vector<std::string>& lines() const { return lines_; }
  // Where the lines of the screen now shown begin (after its empty line).
  std::size_t screenStart() const { return screenStart_; }
  // Every line with a line end, a reply still being typed last.
  std::string text() const;

 private:
  std::vector<std::string> lines_;
  std::string reply_;
  bool replyOpen_ = false;
  std::size_t screenStart_ = 0;
};

}  // namespace kradox::transcript
