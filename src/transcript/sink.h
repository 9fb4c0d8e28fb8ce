#pragma once

#include <cstddef>
#include <string_view>

namespace kradox::transcript {

// Where the transcript goes: the channel a screen reader follows, beside the
// screen. Each platform that has such a channel implements it.
class Sink {
 public:
  virtual ~Sink() = default;

  // A finished line: a text as the game prints it (without the spaces that
  // place it), a picture's description in brackets, a flood, a prompt's mark.
  // An empty line stands where a new screen begins.
  virtual void line(std::string_view text) = 0;
  // The reply line as it now stands while it is typed, with the edit position
  // (0 before the first character). The first call opens the reply line,
  // which follows the prompt's mark; each later call replaces it.
  virtual void reply(std::string_view text, std::size_t cursor) = 0;
  // The reply line is finished (Enter, or a break key): it stays as last given.
  virtual void replyEnd() = 0;
};

}  // namespace kradox::transcript
