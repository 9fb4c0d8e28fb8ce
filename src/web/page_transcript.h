#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/sink.h"

namespace kradox::web {

// The transcript's calls, kept until the page is next brought up to date and
// then handed over with the frame, so that a line reaches the page's log with
// the screen that shows it. Pure: the page's side only carries the batch.
//
// A batch is UTF-8 text, one call a line (the game's code page 437 bytes as
// their glyphs, so no text holds a line end):
//   "L" text            a finished line (empty: a new screen begins)
//   "Q" text            a reply line opens: text is the question it answers,
//                       the lines said since the screen's last picture (or
//                       since it began) before the prompt's mark, joined by
//                       spaces, so that it can be heard again at any time
//   "R" cursor " " text  the reply line now reads text, edited at cursor
//                        (in characters; each is one UTF-16 unit on the page)
//   "E"                 the reply line is finished
// A reply changed many times within a batch is sent once, as it last stood.
class PageTranscript final : public transcript::Sink {
 public:
  void line(std::string_view text) override;
  void reply(std::string_view text, std::size_t cursor) override;
  void replyEnd() override;

  bool empty() const { return batch_.empty(); }
  // The calls since the last take, and an empty batch after it.
  std::string take();

 private:
  std::string batch_;
  std::size_t replyAt_ = std::string::npos;  // where the batch's last call, a reply, begins
  std::vector<std::string> asked_;           // the lines since the last picture or new screen
  bool replyOpen_ = false;
};

}  // namespace kradox::web
