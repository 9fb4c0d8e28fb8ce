#include "ansi/terminal_renderer.h"

#include <algorithm>
#include <vector>

#include "ansi/cp437.h"

namespace kradox::ansi {

namespace {

constexpr std::string_view kColours = "\x1b[0;37;40m";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kHide = "\x1b[?25l";
constexpr std::string_view kShow = "\x1b[?25h";
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
// Rewriting this many unchanged cells is tried before a cursor move.
constexpr int kMaxRewrite = 6;
// Cells to blank beyond which an erase (and the move to it) is shorter.
constexpr int kEraseCost = 4;

// The bytes of a scroll inside margins, without its line feeds.
constexpr int kScrollCost = 13;

// Byte 0x00 shows as a blank: both are kept as the blank.
int shownAs(std::uint8_t b) {
  return b == 0 ? ' ' : b;
}

std::string csi(int n, char final) {
  return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final;
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalTraits traits) : traits_(traits) {
  forget();
}

void TerminalRenderer::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  forget();
}

void TerminalRenderer::forget() {
  for (auto& row : shown_) {
    row.fill(-1);
  }
  colours_ = false;
  curRow_ = 0;
  curCol_ = 0;
  visible_ = -1;
  shape_ = CursorShape::Hidden;  // after a stop the user's own shape is back
}

std::string TerminalRenderer::moveTo(int row, int col) {
  if (row == 1 && col == 1) {
    return "\x1b[H";
  }
  if (col == 1) {
    return "\x1b[" + std::to_string(row) + "H";
  }
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string TerminalRenderer::glyph(std::uint8_t byte) const {
  if (traits_.utf8) {
    return std::string(cp437Glyph(byte));
  }
  return std::string(1, cp437Nearest(byte));
}

std::string TerminalRenderer::shapeBytes(CursorShape shape) const {
  if (traits_.linuxCursorShapes) {
    switch (shape) {
      case CursorShape::Underline:
        return "\x1b[?2c";
      case CursorShape::HalfBlock:
        return "\x1b[?4c";
      case CursorShape::Hidden:
        return "\x1b[?0c";
    }
  }
  switch (shape) {
    case CursorShape::Underline:
      return "\x1b[4 q";
    case CursorShape::HalfBlock:
      return "\x1b[2 q";  // a steady block: xterm's kind has no half block
    case CursorShape::Hidden:
      break;
  }
  return "\x1b[" + std::to_string(traits_.cursorStyle) + " q";
}

void TerminalRenderer::putCell(std::string& out, int row, int col, std::uint8_t byte) {
  out += glyph(byte);
  shown_[row - 1][col - 1] = byte;
  ++curCol_;
  if (curCol_ > cols_) {
    // The terminal now waits to wrap; only an absolute move is safe.
    curRow_ = 0;
    curCol_ = 0;
  }
}

void TerminalRenderer::place(std::string& out, int row, int col, const Screen& screen) {
  if (curRow_ == row && curCol_ == col) {
    return;
  }
  std::string best = moveTo(row, col);
  bool rewrite = false;
  if (curRow_ > 0) {
    // A vertical step, then a horizontal one on the target row. Line feeds
    // move straight down (no carriage return without OPOST) and are used
    // only above the bottom row, so they never scroll.
    std::vector<std::string> downs;
    if (row == curRow_) {
      downs.emplace_back();
    } else if (row > curRow_) {
      if (row - curRow_ <= 3 && row <= rows_) {
        downs.emplace_back(static_cast<std::size_t>(row - curRow_), '\n');
      }
      downs.push_back(csi(row - curRow_, 'B'));
    } else {
      downs.push_back(csi(curRow_ - row, 'A'));
    }
    std::string across;
    bool acrossRewrites = false;
    if (col > curCol_) {
      across = csi(col - curCol_, 'C');
      if (col - curCol_ <= kMaxRewrite) {
        // Cells passed over already show what the screen holds.
        std::string again;
        bool known = true;
        for (int c = curCol_; c < col && known; ++c) {
          const int b = shownAs(screen.at(row, c));
          known = shown_[row - 1][c - 1] == b;
          again += glyph(static_cast<std::uint8_t>(b));
        }
        if (known && again.size() < across.size()) {
          across = std::move(again);
          acrossRewrites = true;
        }
      }
    } else if (col < curCol_) {
      const int n = curCol_ - col;
      across = csi(n, 'D');
      if (n <= 2) {
        across = std::string(static_cast<std::size_t>(n), '\b');
      }
      const std::string cha = "\x1b[" + std::to_string(col) + "G";
      if (cha.size() < across.size()) {
        across = cha;
      }
      if (col == 1) {
        across.assign(1, '\r');
      }
    }
    for (const std::string& down : downs) {
      if (down.size() + across.size() < best.size()) {
        best.assign(down);
        best.append(across);
        rewrite = acrossRewrites;
      }
    }
  }
  out += best;
  if (rewrite) {
    for (int c = curCol_; c < col; ++c) {
      shown_[row - 1][c - 1] = shownAs(screen.at(row, c));
    }
  }
  curRow_ = row;
  curCol_ = col;
}

int TerminalRenderer::lastInk(const Screen& screen, int row) {
  for (int c = Screen::kCols; c >= 1; --c) {
    if (shownAs(screen.at(row, c)) != ' ') {
      return c;
    }
  }
  return 0;
}

void TerminalRenderer::drawRow(std::string& out, int r, const Screen& screen) {
  // The row's blank end goes with one erase to the end of the line when it
  // replaces more than a few cells.
  const int ink = lastInk(screen, r);
  int toBlank = 0;
  for (int c = ink + 1; c <= Screen::kCols; ++c) {
    toBlank += shown_[r - 1][c - 1] != ' ' ? 1 : 0;
  }
  const bool erase = toBlank > kEraseCost;
  const int drawTo = erase ? ink : Screen::kCols;
  for (int c = 1; c <= drawTo; ++c) {
    const int b = shownAs(screen.at(r, c));
    if (shown_[r - 1][c - 1] != b) {
      place(out, r, c, screen);
      putCell(out, r, c, static_cast<std::uint8_t>(b));
    }
  }
  if (erase) {
    place(out, r, ink + 1, screen);
    out += "\x1b[K";
    for (int c = ink + 1; c <= Screen::kCols; ++c) {
      shown_[r - 1][c - 1] = ' ';
    }
  }
}

int TerminalRenderer::redrawCost(const Screen& screen, int shift) const {
  // Cells still to draw if the shown rows moved up by `shift`; a row whose
  // end must be blanked counts as an erase.
  int cost = 0;
  for (int r = 1; r <= Screen::kScrollBottom; ++r) {
    const int from = r + shift;
    bool blanking = false;
    for (int c = 1; c <= Screen::kCols; ++c) {
      const int was = from <= Screen::kScrollBottom ? shown_[from - 1][c - 1] : ' ';
      const int want = shownAs(screen.at(r, c));
      if (was != want) {
        if (want == ' ') {
          blanking = true;
        } else {
          ++cost;
        }
      }
    }
    cost += blanking ? kEraseCost : 0;
  }
  return cost;
}

void TerminalRenderer::scrollWithOutput(std::string& out, const Screen& screen) {
  // Output that scrolled rows 1 to 24 since the last frame is scrolled on
  // the terminal too, when that saves drawing the rows again. Row 25 stays:
  // on a taller terminal the scroll happens inside a margin of rows 1 to 24.
  if (rows_ < Screen::kScrollBottom) {
    return;
  }
  for (int r = 1; r <= Screen::kScrollBottom; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      if (shown_[r - 1][c - 1] < 0) {
        return;
      }
    }
  }
  const int stay = redrawCost(screen, 0);
  if (stay <= kScrollCost) {
    return;  // a reply's echo and the like: nothing to gain
  }
  int best = 0;
  int bestCost = stay;
  for (int k = 1; k < Screen::kScrollBottom; ++k) {
    const int cost = redrawCost(screen, k) + kScrollCost + k;
    if (cost < bestCost) {
      best = k;
      bestCost = cost;
    }
  }
  if (best == 0) {
    return;
  }
  const bool margin = rows_ > Screen::kScrollBottom;
  if (margin) {
    out += "\x1b[1;24r";
    usedMargins_ = true;
  }
  out += "\x1b[24H";
  out.append(static_cast<std::size_t>(best), '\n');
  if (margin) {
    out += "\x1b[r";  // back to the whole screen; the cursor goes home
    curRow_ = 1;
    curCol_ = 1;
  } else {
    curRow_ = Screen::kScrollBottom;
    curCol_ = 1;
  }
  for (int r = 1; r <= Screen::kScrollBottom; ++r) {
    if (r + best <= Screen::kScrollBottom) {
      shown_[r - 1] = shown_[r + best - 1];
    } else {
      shown_[r - 1].fill(' ');
    }
  }
}

std::string TerminalRenderer::frame(const Screen& screen) {
  if (!fits()) {
    return {};
  }
  std::string cells;
  if (!colours_) {
    cells += kColours;
    colours_ = true;
  }
  scrollWithOutput(cells, screen);
  const int rows = std::min(rows_, Screen::kRows);
  // Blank rows at the bottom go with one erase when that is shorter.
  int blankFrom = rows + 1;
  while (blankFrom > 1 && lastInk(screen, blankFrom - 1) == 0) {
    --blankFrom;
  }
  int toBlank = 0;
  for (int r = blankFrom; r <= rows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      toBlank += shown_[r - 1][c - 1] != ' ' ? 1 : 0;
    }
  }
  const int drawTo = toBlank > kEraseCost ? blankFrom - 1 : rows;
  for (int r = 1; r <= drawTo; ++r) {
    drawRow(cells, r, screen);
  }
  if (drawTo < rows) {
    place(cells, drawTo + 1, 1, screen);
    cells += "\x1b[J";
    for (int r = drawTo + 1; r <= rows; ++r) {
      shown_[r - 1].fill(' ');
    }
  }

  std::string out;
  const bool wantShown = screen.cursorShape != CursorShape::Hidden;
  // While a reply is typed the cursor stays on: the echo of a key is a cell
  // or two, written in one go, and hiding it around them would cost more
  // bytes than the cells themselves.
  if (visible_ != 0 && !wantShown) {
    out += kHide;
    visible_ = 0;
  }
  out += cells;
  if (wantShown) {
    place(out, screen.row, screen.visibleCol(), screen);
    if (shape_ != screen.cursorShape) {
      out += shapeBytes(screen.cursorShape);
      shape_ = screen.cursorShape;
      shapeChanged_ = true;
    }
    if (visible_ != 1) {
      out += kShow;
      visible_ = 1;
    }
  }
  if (out.empty()) {
    return out;
  }
  if (traits_.synchronized) {
    return std::string(kSyncBegin) + out + std::string(kSyncEnd);
  }
  return out;
}

std::string TerminalRenderer::finalFrame(const Screen& screen) {
  Screen last = screen;
  last.cursorShape = CursorShape::Hidden;
  std::string out = frame(last);
  if (fits()) {
    place(out, screen.row, screen.visibleCol(), screen);
  }
  out += restoreModes();
  visible_ = 1;
  shape_ = CursorShape::Hidden;
  shapeChanged_ = false;
  colours_ = false;
  return out;
}

std::string TerminalRenderer::smallWindowNotice() {
  std::string out(kResetColours);
  out += kHide;
  out += "\x1b[H\x1b[2J";
  out += "Kradox Fighter needs a window\r\nof at least 80 by 24.\r\nThis one is ";
  out += std::to_string(cols_) + " by " + std::to_string(rows_) + ".\r\n";
  out += "Please make it larger.";
  forget();
  visible_ = 0;
  return out;
}

std::string TerminalRenderer::restoreModes() const {
  std::string out;
  if (traits_.synchronized) {
    // A frame cut short (by a signal) may have left the terminal holding
    // its output back.
    out += kSyncEnd;
  }
  if (shapeChanged_) {
    out += shapeBytes(CursorShape::Hidden);
  }
  out += kResetColours;
  out += kShow;
  return out;
}

}  // namespace kradox::ansi
