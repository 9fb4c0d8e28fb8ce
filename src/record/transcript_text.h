#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "transcript/sink.h"

namespace kradox::record {

// The transcript as a plain UTF-8 text file: each line handed on as soon as
// it is said, with a line end; a reply only once it is submitted, as it
// stands then (none of its editing). After the sink's first false nothing
// more is handed on.
class TranscriptText final : public transcript::Sink {
 public:
  // One whole line to write; false when it could not be written.
  using Out = std::function<bool(std::string_view line)>;

  explicit TranscriptText(Out out) : out_(std::move(out)) {}

  void line(std::string_view text) override;
  void reply(std::string_view text, std::size_t cursor) override;
  void replyEnd() override;

 private:
  void write(std::string_view text);

  Out out_;
  bool stopped_ = false;
  bool replyOpen_ = false;
  std::string reply_;
};

}  // namespace kradox::record
