#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace kradox::ansi {

using console::CursorShape;
using console::Screen;

// What the renderer may assume of the terminal it draws on.
struct TerminalTraits {
  bool utf8 = true;                // glyphs in UTF-8; otherwise the nearest ASCII
  bool synchronized = false;       // frames wrapped in mode 2026's begin and end marks
  bool linuxCursorShapes = false;  // the Linux console's cursor shapes, not DECSCUSR
  int cursorStyle = 0;             // the user's DECSCUSR style (0: the terminal's default)
  // REP (CSI Ps b) repeats the last glyph written; used for ASCII glyphs
  // only, which every terminal that has REP repeats (tmux before 3.5
  // repeats nothing else right).
  bool repeat = false;
  // The terminal's own colours (SGR 0, as NO_COLOR asks), not light grey on
  // black.
  bool defaultColours = false;
};

// Turns the console's screen into the bytes that make a terminal show it:
// the top-left 80 by 25 cells (24 on a terminal that has only 24 rows; the
// game never writes its 25th), light grey on black (or in the terminal's
// own colours), changed cells only. It
// remembers what the terminal shows between frames. Pure: no I/O, no clock.
//
// Every byte it returns is printable text in the terminal's encoding or a
// control sequence of its own (cursor moves CSI H G A B C D, CR, LF, BS,
// erases CSI K, CSI J and CSI 1 J, scrolling by deleting lines CSI M inside
// margins CSI 1;24 r, SGR, cursor visibility and shape, mode 2026, and
// where the terminal has it the repeat CSI b right after a glyph), so
// nothing the game prints can reach the terminal as a control character.
// Nothing it sends pushes lines into the terminal's scrollback: it neither
// scrolls by line feeds nor erases the whole screen from its first cell.
class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalTraits traits = {});

  // What the terminal turned out to support, from the next frame on; what it
  // shows is still known, so nothing is drawn again for it.
  void setTraits(TerminalTraits traits);
  const TerminalTraits& traits() const { return traits_; }

  // The terminal's size; it forgets what is shown (the next frame draws all).
  void resize(int rows, int cols);
  // What the terminal shows is unknown (after a stop, a notice): the next
  // frame draws every cell.
  void forget();
  // True when the terminal is large enough for the game (80 by 24).
  bool fits() const { return cols_ >= Screen::kCols && rows_ >= Screen::kScrollBottom; }

  // The bytes that bring the terminal from what it shows to `screen`, with
  // the cursor hidden, or placed and shaped while a reply is typed. Empty
  // when nothing changed.
  std::string frame(const Screen& screen);
  // The last frame: `screen` drawn, then the cursor placed where the output
  // left it, shown with the shape it had before the game, and the colours
  // reset.
  std::string finalFrame(const Screen& screen);
  // A clear notice, drawn over the whole window, that it is too small, with
  // the size needed and the size it has; what was shown is forgotten.
  std::string smallWindowNotice();

  // Bytes that leave the terminal as it was found (synchronized output
  // ended, cursor shown with its own shape, colours reset), for the end and
  // for a stop.
  std::string restoreModes() const;

  // The shape set last; true when it differs from the user's.
  bool shapeChanged() const { return shapeChanged_; }
  // True once a frame has set scrolling margins (always reset by the same
  // frame; a signal cutting a frame short must reset them too).
  bool usedMargins() const { return usedMargins_; }

  // Whether frames look for output that scrolled the screen and scroll the
  // terminal with it (on by default; off only to measure what it saves: a
  // sixth of the bytes where a refused reply scrolls the prompts up).
  void searchScrolls(bool on) { searchScrolls_ = on; }

  // One row of cells as shown: code page 437 bytes, 0x00 kept as a blank.
  using Row = std::array<std::uint8_t, Screen::kCols>;

 private:
  // Moves the cursor by the shortest bytes to row `row`, column `col`.
  void place(std::string& out, int row, int col);
  static void appendMoveTo(std::string& out, int row, int col);
  // The bytes that rewrite the cells from `from` up to `col` on `row`, when
  // they already show what the screen holds and are few; -1 otherwise.
  int rewriteLength(int row, int from, int col) const;
  void drawRow(std::string& out, int row);
  // How many cells after `col`, up to `last`, one repeat of its glyph
  // should draw: 0 when writing them (or leaving them) is as short.
  int repeatCount(int row, int col, int last) const;
  // Before the rows are drawn: a scroll of rows 1 to 24, or a clear, when
  // either saves bytes over drawing the rows where they stand.
  void scrollOrClear(std::string& out, int rows);
  int scrollCost(int shift) const;
  void scrollUp(std::string& out, int shift);
  // Erases every cell; the cursor ends on row 1 or 2, column 1, or stays.
  void clearAll(std::string& out, int rows);
  // Erases rows `from` to the bottom.
  void eraseBelow(std::string& out, int from, int rows);
  bool rowShows(int r) const { return known_[r - 1] && shown_[r - 1] == want_[r - 1]; }
  void putCell(std::string& out, int row, int col, std::uint8_t byte);
  // The cell drawn, in what is known; the cursor moves on past it.
  void noteCell(int row, int col, std::uint8_t byte);
  std::string_view glyph(std::uint8_t byte) const;
  std::string shapeBytes(CursorShape shape) const;

  TerminalTraits traits_;
  int rows_ = Screen::kRows;
  int cols_ = Screen::kCols;
  bool searchScrolls_ = true;
  // What each row shows, where known_ says it is known (a row is known or
  // not as a whole: every frame draws each row in full).
  std::array<Row, Screen::kRows> shown_{};
  std::array<bool, Screen::kRows> known_{};
  // The screen being drawn, blanks for 0x00.
  std::array<Row, Screen::kRows> want_{};
  bool colours_ = false;  // the game's colours are set
  int curRow_ = 0;        // the terminal's cursor; 0: unknown
  int curCol_ = 0;
  int visible_ = -1;  // the cursor's visibility: -1 unknown, 0 hidden, 1 shown
  CursorShape shape_ = CursorShape::Hidden;  // Hidden: the user's own shape
  bool shapeChanged_ = false;
  bool usedMargins_ = false;
};

}  // namespace kradox::ansi
