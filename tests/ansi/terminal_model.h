#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/cp437.h"
#include "console/screen.h"

namespace kradox::ansi {

using console::Screen;

// A small model of an xterm-like terminal that understands only what the
// renderer may send; anything else (a stray control character, an unknown
// sequence) is recorded as a fault. Cells hold code page 437 bytes, found
// back from the glyphs.
class TerminalModel {
 public:
  TerminalModel(int rows, int cols, bool utf8 = true) : rows_(rows), cols_(cols), utf8_(utf8) {
    for (auto& r : cells_) {
      r.fill('?');
    }
  }

  void apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b != 0x1b && (b < 0x20 || b == 0x7f)) {
        lastGlyph_.reset();  // REP repeats only a glyph that came just before
      }
      if (b == 0x1b) {
        i = sequence(bytes, i);
      } else if (b == '\r') {
        col_ = 1;
        wrapPending_ = false;
        ++i;
      } else if (b == '\n') {
        if (row_ == bottom_) {
          scrollUp();
        } else {
          row_ = std::min(row_ + 1, rows_);
        }
        wrapPending_ = false;
        ++i;
      } else if (b == '\b') {
        col_ = std::max(col_ - 1, 1);
        wrapPending_ = false;
        ++i;
      } else if (b == '\a') {
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        fault_ = "control byte " + std::to_string(b);
        ++i;
      } else {
        i = glyph(bytes, i);
      }
    }
  }

  std::uint8_t at(int r, int c) const { return cells_[r - 1][c - 1]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursorShown() const { return shown_; }
  int cursorStyle() const { return style_; }
  bool synchronizing() const { return sync_; }
  bool wholeScreenScrolls() const { return top_ == 1 && bottom_ == rows_; }
  const std::optional<std::string>& fault() const { return fault_; }
  // Rows pushed into the scrollback so far, as tmux counts them: a line
  // feed scrolling from row 1, an erase of the whole screen.
  int scrollbackPushes() const { return pushes_; }
  // How many REP sequences came.
  int repeats() const { return repeats_; }

 private:
  std::size_t sequence(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      fault_ = "escape without CSI";
      return i + 1;
    }
    std::size_t j = i + 2;
    std::string params;
    while (j < s.size() &&
           ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?' || s[j] == ' ')) {
      params += s[j++];
    }
    if (j >= s.size()) {
      fault_ = "cut-off sequence";
      return j;
    }
    const char f = s[j];
    auto num = [&](std::size_t k, int dflt) {
      std::size_t start = 0;
      for (std::size_t n = 0; n < k; ++n) {
        start = params.find(';', start);
        if (start == std::string::npos) {
          return dflt;
        }
        ++start;
      }
      const std::size_t end = params.find(';', start);
      const std::string p = params.substr(start, end - start);
      return p.empty() ? dflt : std::stoi(p);
    };
    if (f == 'b' && params.find_first_of("? ") == std::string::npos) {
      // REP: the glyph just written, again, as if sent n more times.
      if (!lastGlyph_) {
        fault_ = "a repeat with no glyph just before it";
      } else {
        repeats_ += 1;
        for (int n = num(0, 1); n > 0; --n) {
          put(*lastGlyph_);
        }
      }
      lastGlyph_.reset();
      return j + 1;
    }
    lastGlyph_.reset();
    wrapPending_ = false;
    if (params == "?25" && (f == 'h' || f == 'l')) {
      shown_ = f == 'h';
    } else if (params == "?2026" && (f == 'h' || f == 'l')) {
      sync_ = f == 'h';
    } else if (!params.empty() && params.back() == ' ' && f == 'q') {
      style_ = std::stoi(params);
    } else if (!params.empty() && params[0] == '?' && f == 'c') {
      style_ = 100 + std::stoi(params.substr(1));
    } else if (f == 'r') {
      top_ = num(0, 1);
      bottom_ = num(1, rows_);
      row_ = 1;
      col_ = 1;
    } else if (f == 'H') {
      row_ = std::clamp(num(0, 1), 1, rows_);
      col_ = std::clamp(num(1, 1), 1, cols_);
    } else if (f == 'G') {
      col_ = std::clamp(num(0, 1), 1, cols_);
    } else if (f == 'C') {
      col_ = std::min(col_ + num(0, 1), cols_);
    } else if (f == 'D') {
      col_ = std::max(col_ - num(0, 1), 1);
    } else if (f == 'A') {
      row_ = std::max(row_ - num(0, 1), 1);
    } else if (f == 'B') {
      row_ = std::min(row_ + num(0, 1), rows_);
    } else if (f == 'm') {
      colours_ = params;
    } else if (f == 'J' && params == "2") {
      for (auto& r : cells_) {
        r.fill(' ');
      }
      pushes_ += rows_;  // tmux keeps an erased whole screen in its scrollback
    } else if (f == 'J' && params == "1") {
      // Erase from the first cell up to the cursor, the cursor's cell too.
      for (int r = 1; r < std::min(row_, Screen::kRows + 1); ++r) {
        cells_[r - 1].fill(' ');
      }
      for (int c = 1; c <= std::min(col_, Screen::kCols) && row_ <= Screen::kRows; ++c) {
        cells_[row_ - 1][c - 1] = ' ';
      }
    } else if (f == 'M' && row_ >= top_ && row_ <= bottom_) {
      // Delete lines: the rows below the cursor, down to the bottom margin,
      // move up; blank rows come in at the margin. Nothing leaves the screen
      // for the scrollback.
      const int n = std::min(num(0, 1), bottom_ - row_ + 1);
      for (int r = row_; r <= bottom_ && r <= Screen::kRows; ++r) {
        if (r + n <= bottom_) {
          cells_[r - 1] = r + n <= Screen::kRows ? cells_[r + n - 1] : blankUnknown();
        } else {
          cells_[r - 1].fill(' ');
        }
      }
      col_ = 1;
    } else if ((f == 'K' || f == 'J') && params.empty()) {
      if (f == 'J' && row_ == 1 && col_ == 1) {
        pushes_ += rows_;  // tmux takes this erase for a clear and keeps the screen
      }
      // Erase to the end of the line; J also erases every row below.
      for (int c = col_; c <= Screen::kCols; ++c) {
        cells_[row_ - 1][c - 1] = ' ';
      }
      for (int r = row_ + 1; f == 'J' && r <= std::min(rows_, Screen::kRows); ++r) {
        cells_[r - 1].fill(' ');
      }
    } else {
      fault_ = "unknown sequence " + params + f;
    }
    return j + 1;
  }

  std::size_t glyph(std::string_view s, std::size_t i) {
    std::size_t len = 1;
    char32_t cp = static_cast<unsigned char>(s[i]);
    if (utf8_) {
      if (cp >= 0xF0) {
        len = 4;
      } else if (cp >= 0xE0) {
        len = 3;
      } else if (cp >= 0xC0) {
        len = 2;
      }
      if (len > 1) {
        cp &= 0x3Fu >> (len - 1);
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k) {
          cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        }
      }
    } else if (cp >= 0x80) {
      fault_ = "byte above 0x7F on an ASCII terminal";
    }
    const auto byte = cp437FromCodepoint(cp);
    if (!byte) {
      fault_ = "not a code page 437 glyph";
    }
    put(byte.value_or('?'));
    lastGlyph_ = byte.value_or('?');
    return i + len;
  }

  // One glyph at the cursor, which moves on (or waits to wrap at the margin).
  void put(std::uint8_t byte) {
    if (wrapPending_) {
      wrapPending_ = false;
      col_ = 1;
      if (row_ == rows_) {
        fault_ = "wrap on the bottom row scrolls";
      }
      row_ = std::min(row_ + 1, rows_);
    }
    if (row_ <= Screen::kRows && col_ <= Screen::kCols) {
      cells_[row_ - 1][col_ - 1] = byte;
    }
    if (col_ == cols_) {
      wrapPending_ = true;
    } else {
      ++col_;
    }
  }

  static std::array<std::uint8_t, Screen::kCols> blankUnknown() {
    std::array<std::uint8_t, Screen::kCols> r{};
    r.fill('?');  // what came from below the model's 25 rows is not known
    return r;
  }

  // Rows top_ to bottom_ move up one; the new bottom row is blank. Rows
  // below the model's 25 are not kept. A row leaving from the top of the
  // screen goes into the scrollback.
  void scrollUp() {
    pushes_ += top_ == 1 ? 1 : 0;
    for (int r = top_; r < bottom_; ++r) {
      if (r < Screen::kRows) {
        cells_[r - 1] = cells_[r];
      } else if (r == Screen::kRows) {
        cells_[r - 1].fill('?');  // what came from below is not known
      }
    }
    if (bottom_ <= Screen::kRows) {
      cells_[bottom_ - 1].fill(' ');
    }
  }

  int rows_;
  int cols_;
  int top_ = 1;
  int bottom_ = rows_;
  bool utf8_;
  std::array<std::array<std::uint8_t, Screen::kCols>, Screen::kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool wrapPending_ = false;
  bool shown_ = true;
  bool sync_ = false;
  int style_ = 0;
  std::string colours_;
  std::optional<std::string> fault_;
  int pushes_ = 0;
  std::optional<std::uint8_t> lastGlyph_;  // the glyph just written, for REP
  int repeats_ = 0;
};

}  // namespace kradox::ansi
