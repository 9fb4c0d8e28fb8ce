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
//
// The prompt's mark joins the reply line ("? " and then the reply), so the
// line above the one being edited is the question's last. The reply line
// never reaches the window's last column: a reply too long for it shows a
// window of itself that follows the cursor, since a backspace cannot go back
// across a wrap. When it is done the whole reply is written out.
class LineWriter final : public transcript::Sink {
 public:
  explicit LineWriter(LineTraits traits = {}) : traits_(traits) {}

  void line(std::string_view text) override;
  void reply(std::string_view text, std::size_t cursor) override;
  void replyEnd() override;

  // The window's width in columns (80 until told); a reply being edited is
  // written again on its line at the new width.
  void setWidth(int columns);
  // The terminal was another program's meanwhile (a stop, then `fg`): a
  // reply being edited is written again, whole, on the line the cursor
  // stands on, as it stands.
  void resume();

  // The bytes written since the last take, to go to the terminal in order.
  std::string take();

 private:
  void put(std::string_view text);
  void back(std::size_t count);
  void eraseRest(std::size_t shownAfter);
  // The cells the reply may use after the mark on its line.
  std::size_t room() const;
  // Brings the reply line from what it shows to the window of `text_` that
  // holds the cursor, writing only what changed.
  void draw();
  // The reply line written again from its first column.
  void redraw();

  LineTraits traits_;
  int width_ = 80;
  std::string out_;
  // Where in `out_` the prompt's mark line begins, while it may still join
  // the reply line; npos once taken or followed by anything else.
  std::size_t markAt_ = std::string::npos;
  bool replyOpen_ = false;
  std::string_view prefix_;  // the mark on the reply line, or nothing
  std::string text_;         // the reply as it stands
  std::size_t cursor_ = 0;   // its edit position
  std::size_t offset_ = 0;   // the first byte of the reply the line shows
  std::string shown_;        // the reply's bytes the line shows after the mark
  std::size_t col_ = 0;      // the terminal's cursor, in cells after the mark
};

}  // namespace kradox::ansi
