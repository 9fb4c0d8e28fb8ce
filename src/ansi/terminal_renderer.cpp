#include "ansi/terminal_renderer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "ansi/cp437.h"
#include "ansi/small_window_notice.h"

namespace kradox::ansi {

namespace {

using Row = TerminalRenderer::Row;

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
// The bytes of a clear: from where the cursor stands, and after a move home
// when its place is unknown.
constexpr int kClearCost = 7;
constexpr int kClearCostUnplaced = 10;

constexpr Row kBlankRow = [] {
  Row r{};
  r.fill(' ');
  return r;
}();

int digits(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) {
    ++d;
  }
  return d;
}

void appendNumber(std::string& out, int n) {
  char buf[12];
  const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  out.append(buf, static_cast<std::size_t>(end - buf));
}

// CSI n `final`, the 1 left out.
void appendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) {
    appendNumber(out, n);
  }
  out += final;
}

int csiLength(int n) {
  return 3 + (n == 1 ? 0 : digits(n));
}

int inkCells(const Row& row) {
  int n = 0;
  for (const std::uint8_t b : row) {
    n += b != ' ' ? 1 : 0;
  }
  return n;
}

// The last column of `row` that is not blank; 0 for a blank row.
int lastInk(const Row& row) {
  for (int c = Screen::kCols; c >= 1; --c) {
    if (row[c - 1] != ' ') {
      return c;
    }
  }
  return 0;
}

// Cells still to draw to bring a row that shows `was` (none: unknown) to
// `want`; a blank end to make counts as one erase.
int rowCost(const Row& want, const Row* was) {
  if (was != nullptr && *was == want) {
    return 0;
  }
  int ink = 0;
  bool blanking = false;
  for (std::size_t c = 0; c < want.size(); ++c) {
    if (was == nullptr || (*was)[c] != want[c]) {
      if (want[c] == ' ') {
        blanking = true;
      } else {
        ++ink;
      }
    }
  }
  return ink + (blanking ? kEraseCost : 0);
}

// Equal rows hash alike; the search only looks at shifts that bring some
// row back where a hash says it may be.
std::uint64_t rowHash(const Row& row) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < row.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, row.data() + i, std::min<std::size_t>(8, row.size() - i));
    h = (h ^ word) * 0x100000001b3ULL;
    h ^= h >> 29;
  }
  return h;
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
  known_.fill(false);
  colours_ = false;
  curRow_ = 0;
  curCol_ = 0;
  visible_ = -1;
  shape_ = CursorShape::Hidden;  // after a stop the user's own shape is back
}

void TerminalRenderer::setTraits(TerminalTraits traits) {
  traits_ = traits;
}

void TerminalRenderer::appendMoveTo(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row != 1 || col != 1) {
    appendNumber(out, row);
  }
  if (col != 1) {
    out += ';';
    appendNumber(out, col);
  }
  out += 'H';
}

std::string_view TerminalRenderer::glyph(std::uint8_t byte) const {
  if (traits_.utf8) {
    return cp437Glyph(byte);
  }
  static const std::array<char, 256> kNearest = [] {
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b) {
      t[b] = cp437Nearest(static_cast<std::uint8_t>(b));
    }
    return t;
  }();
  return {&kNearest[byte], 1};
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
  noteCell(row, col, byte);
}

void TerminalRenderer::noteCell(int row, int col, std::uint8_t byte) {
  shown_[row - 1][col - 1] = byte;
  ++curCol_;
  if (curCol_ > cols_) {
    // The terminal now waits to wrap; only an absolute move is safe.
    curRow_ = 0;
    curCol_ = 0;
  }
}

int TerminalRenderer::rewriteLength(int row, int from, int col) const {
  if (col - from > kMaxRewrite || !known_[row - 1]) {
    return -1;
  }
  const Row& shown = shown_[row - 1];
  const Row& want = want_[row - 1];
  int length = 0;
  for (int c = from; c < col; ++c) {
    if (shown[c - 1] != want[c - 1]) {
      return -1;
    }
    length += static_cast<int>(glyph(want[c - 1]).size());
  }
  return length;
}

void TerminalRenderer::place(std::string& out, int row, int col) {
  if (curRow_ == row && curCol_ == col) {
    return;
  }
  // The ways across, by length; the shortest (first of equals) is sent.
  enum class Across : std::uint8_t { None, Forward, Rewrite, Backspaces, Back, Column, Return };
  const int absolute =
      3 + (row != 1 || col != 1 ? digits(row) : 0) + (col != 1 ? 1 + digits(col) : 0);
  if (curRow_ == 0) {
    appendMoveTo(out, row, col);
    curRow_ = row;
    curCol_ = col;
    return;
  }
  // A vertical step, then a horizontal one on the target row. Line feeds
  // move straight down (no carriage return without OPOST) and are used only
  // above the bottom row, so they never scroll.
  const int rowsDown = row - curRow_;
  const bool feeds = rowsDown > 0 && rowsDown <= 3 && row <= rows_;
  const int down = rowsDown == 0 ? 0 : feeds ? rowsDown : csiLength(std::abs(rowsDown));

  Across across = Across::None;
  int acrossLength = 0;
  int returnSkip = 0;  // after a carriage return: -1 rewrite, else the CSI C length
  const auto consider = [&](Across way, int length) {
    if (length >= 0 && (across == Across::None || length < acrossLength)) {
      across = way;
      acrossLength = length;
    }
  };
  if (col > curCol_) {
    consider(Across::Forward, csiLength(col - curCol_));
    consider(Across::Rewrite, rewriteLength(row, curCol_, col));
  } else if (col < curCol_) {
    const int n = curCol_ - col;
    consider(n <= 2 ? Across::Backspaces : Across::Back, n <= 2 ? n : csiLength(n));
    consider(Across::Column, 3 + digits(col));
  }
  if (col != curCol_) {
    // From the first column: a carriage return, then the cells before `col`
    // rewritten or skipped.
    int after = 0;
    if (col > 1) {
      const int again = rewriteLength(row, 1, col);
      const int skip = csiLength(col - 1);
      returnSkip = again >= 0 && again < skip ? -1 : skip;
      after = returnSkip < 0 ? again : skip;
    }
    consider(Across::Return, 1 + after);
  }
  if (down + acrossLength >= absolute) {
    appendMoveTo(out, row, col);
  } else {
    if (feeds) {
      out.append(static_cast<std::size_t>(rowsDown), '\n');
    } else if (rowsDown != 0) {
      appendCsi(out, std::abs(rowsDown), rowsDown > 0 ? 'B' : 'A');
    }
    const auto rewrite = [&](int from) {
      for (int c = from; c < col; ++c) {
        out += glyph(want_[row - 1][c - 1]);
      }
    };
    switch (across) {
      case Across::None:
        break;
      case Across::Forward:
        appendCsi(out, col - curCol_, 'C');
        break;
      case Across::Rewrite:
        rewrite(curCol_);
        break;
      case Across::Backspaces:
        out.append(static_cast<std::size_t>(curCol_ - col), '\b');
        break;
      case Across::Back:
        appendCsi(out, curCol_ - col, 'D');
        break;
      case Across::Column:
        out += "\x1b[";
        appendNumber(out, col);
        out += 'G';
        break;
      case Across::Return:
        out += '\r';
        if (returnSkip < 0) {
          rewrite(1);
        } else if (col > 1) {
          appendCsi(out, col - 1, 'C');
        }
        break;
    }
  }
  curRow_ = row;
  curCol_ = col;
}

void TerminalRenderer::drawRow(std::string& out, int r) {
  const Row& want = want_[r - 1];
  Row& shown = shown_[r - 1];
  const bool known = known_[r - 1];
  // The row's blank end goes with one erase to the end of the line when it
  // replaces more than a few cells.
  const int ink = lastInk(want);
  int toBlank = 0;
  for (int c = ink + 1; c <= Screen::kCols; ++c) {
    toBlank += !known || shown[c - 1] != ' ' ? 1 : 0;
  }
  const bool erase = toBlank > kEraseCost;
  const int drawTo = erase ? ink : Screen::kCols;
  for (int c = 1; c <= drawTo; ++c) {
    if (!known || shown[c - 1] != want[c - 1]) {
      place(out, r, c);
      const int repeats = repeatCount(r, c, drawTo);
      putCell(out, r, c, want[c - 1]);
      if (repeats > 0) {
        appendCsi(out, repeats, 'b');
        for (int k = 1; k <= repeats; ++k) {
          noteCell(r, c + k, want[c - 1]);
        }
        c += repeats;
      }
    }
  }
  if (erase) {
    place(out, r, ink + 1);
    out += "\x1b[K";
  }
  shown = want;
  known_[r - 1] = true;
}

int TerminalRenderer::repeatCount(int row, int col, int last) const {
  const std::uint8_t byte = want_[row - 1][col - 1];
  const std::string_view g = glyph(byte);
  if (!traits_.repeat || g.size() != 1 || static_cast<unsigned char>(g[0]) >= 0x80) {
    return 0;
  }
  const Row& want = want_[row - 1];
  const Row& shown = shown_[row - 1];
  const bool known = known_[row - 1];
  int end = col;
  while (end < last && want[end] == byte) {
    ++end;
  }
  // Cells at the run's end that already show the glyph are left alone.
  while (end > col && known && shown[end - 1] == byte) {
    --end;
  }
  // Written one by one the run costs a byte a cell, and a cell inside it
  // that shows the glyph already costs a rewrite or a part of a move.
  const int n = end - col;
  return n > 0 && csiLength(n) < n ? n : 0;
}

int TerminalRenderer::scrollCost(int shift) const {
  const int deleteLines = csiLength(shift);
  if (rows_ > Screen::kScrollBottom) {
    return 7 + deleteLines + 3;  // margins, the delete, margins reset
  }
  return (curRow_ == 1 && curCol_ == 1 ? 0 : 3) + deleteLines;
}

void TerminalRenderer::scrollUp(std::string& out, int shift) {
  // Rows 1 to 24 move up by deleting lines at the top; row 25 stays: on a
  // taller terminal the delete happens inside margins of rows 1 to 24.
  // Unlike line feeds at the bottom, a delete pushes nothing into the
  // terminal's scrollback.
  const bool margin = rows_ > Screen::kScrollBottom;
  if (margin) {
    out += "\x1b[1;24r";  // the cursor goes home
    usedMargins_ = true;
    curRow_ = 1;
    curCol_ = 1;
  } else {
    place(out, 1, 1);
  }
  appendCsi(out, shift, 'M');
  if (margin) {
    out += "\x1b[r";  // back to the whole screen; the cursor goes home
  }
  for (int r = 1; r <= Screen::kScrollBottom; ++r) {
    shown_[r - 1] = r + shift <= Screen::kScrollBottom ? shown_[r + shift - 1] : kBlankRow;
  }
}

void TerminalRenderer::clearAll(std::string& out, int rows) {
  if (curRow_ == 0) {
    out += "\x1b[H";
    curRow_ = 1;
    curCol_ = 1;
  }
  if (curRow_ == 1 && curCol_ == 1) {
    // An erase below from the first cell is the form some terminals (tmux)
    // take for a clear and push into the scrollback; from row 2 it is not.
    out += "\x1b[K\n\x1b[J";
    curRow_ = 2;
  } else {
    out += "\x1b[1J\x1b[J";  // above and below the cursor, which stays
  }
  for (int r = 1; r <= rows; ++r) {
    shown_[r - 1] = kBlankRow;
    known_[r - 1] = true;
  }
}

void TerminalRenderer::eraseBelow(std::string& out, int from, int rows) {
  if (from == 1) {
    clearAll(out, rows);
    return;
  }
  place(out, from, 1);
  out += "\x1b[J";
  for (int r = from; r <= rows; ++r) {
    shown_[r - 1] = kBlankRow;
    known_[r - 1] = true;
  }
}

void TerminalRenderer::scrollOrClear(std::string& out, int rows) {
  // What drawing every row where it stands would cost.
  int stay = 0;
  for (int r = 1; r <= rows; ++r) {
    stay += rowCost(want_[r - 1], known_[r - 1] ? &shown_[r - 1] : nullptr);
  }
  if (stay <= kClearCost) {
    return;  // a reply's echo and the like: nothing to gain
  }
  int best = stay;
  int bestShift = 0;

  int ink = curRow_ == 0 ? kClearCostUnplaced : kClearCost;
  for (int r = 1; r <= rows && ink < best; ++r) {
    ink += inkCells(want_[r - 1]);
  }
  const bool clear = ink < best;
  if (clear) {
    best = ink;
  }

  // Output that scrolled rows 1 to 24 since the last frame is scrolled on
  // the terminal too, when that saves drawing the rows again. Only shifts
  // that bring some row with ink back where it is wanted are tried, each
  // given up once it costs more than the best so far.
  const bool canScroll =
      searchScrolls_ && rows_ >= Screen::kScrollBottom &&
      std::all_of(known_.begin(), known_.begin() + Screen::kScrollBottom, [](bool k) { return k; });
  if (canScroll) {
    std::array<std::uint64_t, Screen::kScrollBottom> wantHash{};
    std::array<std::uint64_t, Screen::kScrollBottom> shownHash{};
    for (int r = 0; r < Screen::kScrollBottom; ++r) {
      wantHash[r] = want_[r] == kBlankRow ? 0 : rowHash(want_[r]);
      shownHash[r] = rowHash(shown_[r]);
    }
    const int fixed =
        rows > Screen::kScrollBottom
            ? rowCost(want_[Screen::kScrollBottom],
                      known_[Screen::kScrollBottom] ? &shown_[Screen::kScrollBottom] : nullptr)
            : 0;
    for (int k = 1; k < Screen::kScrollBottom; ++k) {
      bool returns = false;
      for (int r = 0; r + k < Screen::kScrollBottom && !returns; ++r) {
        returns = wantHash[r] != 0 && wantHash[r] == shownHash[r + k];
      }
      if (!returns) {
        continue;
      }
      int cost = scrollCost(k) + fixed;
      for (int r = 0; r < Screen::kScrollBottom && cost < best; ++r) {
        cost += rowCost(want_[r], r + k < Screen::kScrollBottom ? &shown_[r + k] : &kBlankRow);
      }
      if (cost < best) {
        best = cost;
        bestShift = k;
      }
    }
  }
  if (bestShift > 0) {
    scrollUp(out, bestShift);
  } else if (clear) {
    clearAll(out, rows);
  }
}

std::string TerminalRenderer::frame(const Screen& screen) {
  if (!fits()) {
    return {};
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    const auto& cells = screen.rowCells(r);
    Row& want = want_[r - 1];
    for (int c = 0; c < Screen::kCols; ++c) {
      want[c] = cells[c] == 0 ? ' ' : cells[c];  // byte 0x00 shows as a blank
    }
  }
  // One buffer for the whole frame, the synchronized output's marks too.
  std::string out;
  if (traits_.synchronized) {
    out += kSyncBegin;
  }
  const std::size_t begin = out.size();
  const bool wantShown = screen.cursorShape != CursorShape::Hidden;
  // While a reply is typed the cursor stays on: the echo of a key is a cell
  // or two, written in one go, and hiding it around them would cost more
  // bytes than the cells themselves.
  if (visible_ != 0 && !wantShown) {
    out += kHide;
    visible_ = 0;
  }
  if (!colours_) {
    out += traits_.defaultColours ? kResetColours : kColours;
    colours_ = true;
  }
  const int rows = std::min(rows_, Screen::kRows);
  scrollOrClear(out, rows);
  // Blank rows at the bottom go with one erase when that is shorter.
  int blankFrom = rows + 1;
  while (blankFrom > 1 && want_[blankFrom - 2] == kBlankRow) {
    --blankFrom;
  }
  int toBlank = 0;
  for (int r = blankFrom; r <= rows; ++r) {
    toBlank += known_[r - 1] ? inkCells(shown_[r - 1]) : Screen::kCols;
  }
  const int drawTo = toBlank > kEraseCost ? blankFrom - 1 : rows;
  for (int r = 1; r <= drawTo; ++r) {
    if (!rowShows(r)) {
      drawRow(out, r);
    }
  }
  if (drawTo < rows) {
    eraseBelow(out, drawTo + 1, rows);
  }
  if (wantShown) {
    place(out, screen.row, screen.visibleCol());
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
  if (out.size() == begin) {
    return {};
  }
  if (traits_.synchronized) {
    out += kSyncEnd;
  }
  return out;
}

std::string TerminalRenderer::finalFrame(const Screen& screen) {
  Screen last = screen;
  last.cursorShape = CursorShape::Hidden;
  std::string out = frame(last);
  if (fits()) {
    place(out, screen.row, screen.visibleCol());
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
  const auto lines = smallWindowNoticeLines(cols_, rows_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += i == 0 ? "" : "\r\n";
    out += lines[i];
  }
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
