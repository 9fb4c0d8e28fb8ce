#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "transcript/sink.h"

namespace kradox::ansi {

// How the line writer may move on the terminal's line.
struct LineTraits {
  bool utf8 = true;  // code page 437 glyphs as UTF-8, else the nearest ASCII
  // Erase to the end of the line with blanks and backspaces, for terminals
  // that know no escape sequences at all (TERM=dumb).
  bool eraseWithBlanks = false;
};

// The transcript as a screen reader in a terminal wants it: lines written top
// to bottom and never overwritten, the reply edited in place on its own line
// as a line editor does, with carriage return, backspace and erase to the end
// of the line only. No cursor addressing, no colours, no queries: only
// printable text, CR, LF, BS, CSI K (and the bell, which its platform adds).
// A long line wraps as the terminal wraps it.
class LineWriter final : public transcript::Sink {
 public:
  explicit LineWriter(LineTraits traits = {}) : traits_(traits) {}

  void line(std::string_view text) override;
  void reply(std::string_view text, std::size_t cursor) override;
  void replyEnd() override;

  // The bytes written since the last take, to go to the terminal in order.
  std::string take();

 private:
  void put(std::string_view text);
  void back(std::size_t count);
  void eraseRest(std::size_t shownAfter);

  LineTraits traits_;
  std::string out_;
  bool replyOpen_ = false;
  std::string shown_;  // the reply line as the terminal shows it
  std::size_t cursor_ = 0;
};

}  // namespace kradox::ansi
