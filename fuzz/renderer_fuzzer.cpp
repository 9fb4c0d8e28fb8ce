// The renderer under any screens, cursor places, shapes and window sizes. Its
// bytes go through a small terminal that knows only the renderer's own
// control sequences: any other control byte or sequence, a move off the
// window, a scroll or anything that would push rows into the terminal's
// scrollback fails, and after every frame the terminal must show what the
// screen holds, with the cursor where a reply is typed.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/cp437.h"
#include "ansi/terminal_renderer.h"
#include "console/screen.h"

namespace {

using kradox::ansi::TerminalRenderer;
using kradox::ansi::TerminalTraits;
using kradox::console::CursorShape;
using kradox::console::Screen;

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "renderer fuzzer: %s\n", what);
    std::abort();
  }
}

// A terminal with auto-wrap that understands the renderer's sequences and
// nothing else.
class TinyTerminal {
 public:
  static constexpr char32_t kUnknown = 1;  // no glyph is U+0001

  explicit TinyTerminal(TerminalTraits traits) : traits_(traits) { resize(25, 80); }

  void resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    cells_.assign(static_cast<std::size_t>(rows * cols), kUnknown);
    row_ = col_ = 1;
    top_ = 1;
    bottom_ = rows;
    pending_ = false;
  }

  void run(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
      const auto b = static_cast<unsigned char>(out[i]);
      if (b == 0x1B) {
        i = sequence(out, i + 1);
      } else if (b == '\r') {
        col_ = 1;
        pending_ = false;
        ++i;
      } else if (b == '\n') {
        lineFeed();
        pending_ = false;
        ++i;
      } else if (b == '\b') {
        require(col_ > 1, "a backspace at the left edge");
        --col_;
        pending_ = false;
        ++i;
      } else {
        require(b >= 0x20 && b != 0x7F, "a control byte outside the renderer's sequences");
        i = text(out, i);
      }
    }
  }

  // The small-window notice: in a window too small for it, its text may
  // wrap and scroll, which the next frame that fits draws over in full.
  void runNotice(std::string_view out) {
    mayScroll_ = true;
    run(out);
    mayScroll_ = false;
  }

  // A cell's character as a code point (kUnknown: never written).
  const char32_t& cell(int r, int c) const {
    return cells_[static_cast<std::size_t>((r - 1) * cols_ + (c - 1))];
  }
  char32_t& at(int r, int c) { return cells_[static_cast<std::size_t>((r - 1) * cols_ + (c - 1))]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool visible() const { return visible_; }
  bool coloursReset() const { return coloursReset_; }

 private:
  // A line feed: on the margins' bottom row it scrolls the rows between
  // the margins up (the renderer scrolls by deleting lines, never so: the
  // top row would go into the scrollback); on the window's last row outside
  // them it does nothing.
  void lineFeed() {
    if (row_ == bottom_) {
      require(mayScroll_, "a line feed that scrolls");
      for (int r = top_; r < bottom_; ++r) {
        for (int c = 1; c <= cols_; ++c)
          at(r, c) = at(r + 1, c);
      }
      for (int c = 1; c <= cols_; ++c)
        at(bottom_, c) = U' ';
    } else if (row_ < rows_) {
      ++row_;
    }
  }

  // One character of text at the cursor; a character in the pending wrap
  // goes to the next row, which must not scroll.
  std::size_t text(std::string_view out, std::size_t i) {
    std::size_t len = 1;
    const auto b = static_cast<unsigned char>(out[i]);
    char32_t cp = b;
    if (traits_.utf8 && b >= 0x80) {
      if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
      } else {
        require(b >= 0xF0 && b <= 0xF4, "a byte that begins no UTF-8 character");
        len = 4;
        cp = b & 0x07;
      }
      require(i + len <= out.size(), "a UTF-8 character cut short");
      for (std::size_t k = 1; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(out[i + k]);
        require((cont & 0xC0) == 0x80, "a broken UTF-8 character");
        cp = (cp << 6) | (cont & 0x3F);
      }
      require(cp >= 0xA0, "a C1 control character or an overlong form");
      require((len != 3 || cp >= 0x800) && (len != 4 || (cp >= 0x10000 && cp <= 0x10FFFF)),
              "an overlong UTF-8 form");
      require(cp < 0xD800 || cp > 0xDFFF, "a surrogate");
    } else {
      require(b < 0x80, "a byte above ASCII on a terminal that is not UTF-8");
    }
    if (pending_) {
      // The renderer never counts on the wrap: a character past the last
      // column is a fault unless it is the notice's, in a tiny window.
      require(mayScroll_, "a character written in the pending wrap");
      lineFeed();
      col_ = 1;
      pending_ = false;
    }
    at(row_, col_) = cp;
    if (col_ == cols_) {
      pending_ = true;
    } else {
      ++col_;
    }
    return i + len;
  }

  // A control sequence after ESC; only the renderer's own are known.
  std::size_t sequence(std::string_view out, std::size_t i) {
    require(i < out.size() && out[i] == '[', "an escape that starts no CSI");
    ++i;
    char marker = 0;
    if (i < out.size() && out[i] == '?') {
      marker = '?';
      ++i;
    }
    std::vector<int> params(1, -1);
    while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';')) {
      if (out[i] == ';') {
        params.push_back(-1);
      } else {
        int& p = params.back();
        p = (p < 0 ? 0 : p) * 10 + (out[i] - '0');
        require(p < 100000, "a number too long for any window");
      }
      ++i;
    }
    char intermediate = 0;
    if (i < out.size() && out[i] == ' ') {
      intermediate = ' ';
      ++i;
    }
    require(i < out.size(), "a control sequence cut short");
    const char final = out[i];
    const auto n = [&](std::size_t k) {
      return k < params.size() && params[k] > 0 ? params[k] : 1;
    };
    const auto only = [&](std::initializer_list<int> allowed) {
      bool found = false;
      for (const int a : allowed)
        found = found || (params.size() == 1 && params[0] == a);
      return found;
    };
    if (marker == '?') {
      require(intermediate == 0, "an unknown private sequence");
      if (final == 'h' || final == 'l') {
        require(only({25, 2026}), "a private mode the renderer does not set");
        require(params[0] != 2026 || traits_.synchronized, "mode 2026 on a plain terminal");
        if (params[0] == 25)
          visible_ = final == 'h';
      } else {
        require(final == 'c' && traits_.linuxCursorShapes && only({0, 2, 4}),
                "an unknown private sequence");
      }
      return i + 1;
    }
    if (intermediate == ' ') {
      require(final == 'q' && !traits_.linuxCursorShapes && only({0, 2, 4}),
              "an unknown cursor shape sequence");
      return i + 1;
    }
    pending_ = false;
    switch (final) {
      case 'H':
        require(params.size() <= 2, "a cursor move with too many numbers");
        row_ = n(0);
        col_ = n(1);
        break;
      case 'G':
        col_ = n(0);
        break;
      case 'A':
        row_ -= n(0);
        break;
      case 'B':
        row_ += n(0);
        break;
      case 'C':
        col_ += n(0);
        break;
      case 'D':
        col_ -= n(0);
        break;
      case 'J':
        require(only({-1, 0, 1, 2}), "an erase of the window other than below, above or all");
        // Both are the forms tmux takes for a clear and keeps in its scrollback.
        require(params[0] != 2 || mayScroll_, "an erase of the whole window");
        require(params[0] == 1 || params[0] == 2 || row_ != 1 || col_ != 1 || mayScroll_,
                "an erase below from the first cell");
        if (params[0] == 2) {
          for (auto& c : cells_)
            c = U' ';
        } else if (params[0] == 1) {
          for (int r = 1; r < row_; ++r) {
            for (int c = 1; c <= cols_; ++c)
              at(r, c) = U' ';
          }
          for (int c = 1; c <= col_; ++c)
            at(row_, c) = U' ';
        } else {
          for (int c = col_; c <= cols_; ++c)
            at(row_, c) = U' ';
          for (int r = row_ + 1; r <= rows_; ++r) {
            for (int c = 1; c <= cols_; ++c)
              at(r, c) = U' ';
          }
        }
        break;
      case 'M': {
        // Rows from the cursor's to the bottom margin move up, blank rows
        // come in at the margin; the cursor goes to the first column.
        require(row_ >= top_ && row_ <= bottom_, "a delete of lines outside the margins");
        const int k = std::min(n(0), bottom_ - row_ + 1);
        for (int r = row_; r <= bottom_; ++r) {
          for (int c = 1; c <= cols_; ++c)
            at(r, c) = r + k <= bottom_ ? at(r + k, c) : U' ';
        }
        col_ = 1;
        break;
      }
      case 'K':
        require(only({-1, 0}), "an erase of a line other than to its end");
        for (int c = col_; c <= cols_; ++c)
          at(row_, c) = U' ';
        break;
      case 'r':
        // Margins of rows 1 to 24 keep row 25 still while the rest scrolls;
        // no numbers reset them to the whole window. Both put the cursor home.
        if (params.size() == 1 && params[0] == -1) {
          top_ = 1;
          bottom_ = rows_;
        } else {
          require(params.size() == 2 && params[0] == 1 && params[1] == Screen::kScrollBottom &&
                      rows_ > Screen::kScrollBottom,
                  "margins other than rows 1 to 24 of a taller window");
          top_ = 1;
          bottom_ = Screen::kScrollBottom;
        }
        row_ = col_ = 1;
        break;
      case 'm':
        for (const int p : params) {
          require(p == -1 || p == 0 || p == 37 || p == 40, "a colour the game does not use");
        }
        coloursReset_ = params.size() == 1 && params[0] <= 0;
        break;
      default:
        require(false, "a control sequence not the renderer's own");
    }
    require(row_ >= 1 && row_ <= rows_ && col_ >= 1 && col_ <= cols_,
            "a cursor move off the window");
    return i + 1;
  }

  TerminalTraits traits_;
  int rows_ = 0;
  int cols_ = 0;
  std::vector<char32_t> cells_;
  int row_ = 1;
  int col_ = 1;
  int top_ = 1;  // the scrolling margins
  int bottom_ = 1;
  bool pending_ = false;
  bool visible_ = true;
  bool coloursReset_ = false;
  bool mayScroll_ = false;
};

// What a cell of each byte must show, as a code point, in UTF-8 and in
// plain ASCII.
const std::array<char32_t, 256>& expectedGlyphs(const TerminalTraits& traits) {
  static const auto tables = [] {
    std::array<std::array<char32_t, 256>, 2> t{};
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      t[0][b] = static_cast<unsigned char>(kradox::ansi::cp437Nearest(byte));
      const std::string_view glyph = kradox::ansi::cp437Glyph(byte);
      char32_t cp = static_cast<unsigned char>(glyph[0]);
      if (glyph.size() > 1) {
        cp &= 0x3Fu >> (glyph.size() - 1);
        for (std::size_t k = 1; k < glyph.size(); ++k) {
          cp = (cp << 6) | (static_cast<unsigned char>(glyph[k]) & 0x3Fu);
        }
      }
      t[1][b] = cp;
      if (b == 0) {
        t[0][b] = t[1][b] = U' ';  // byte 0 shows as a blank
      }
    }
    return t;
  }();
  return tables[traits.utf8 ? 1 : 0];
}

void checkShows(const TinyTerminal& term, const TerminalRenderer& renderer,
                const TerminalTraits& traits, const Screen& screen, int rows, bool cursorShown) {
  if (!renderer.fits()) {
    return;
  }
  const auto& glyphs = expectedGlyphs(traits);
  bool same = true;
  for (int r = 1; r <= std::min(rows, Screen::kRows); ++r) {
    const auto& cells = screen.rowCells(r);
    const char32_t* shown = &term.cell(r, 1);
    for (int c = 0; c < Screen::kCols; ++c) {
      same &= shown[c] == glyphs[cells[c]];
    }
  }
  require(same, "the terminal shows another cell than the screen");
  require(term.visible() == cursorShown, "the cursor is shown when it should be hidden, or not");
  if (cursorShown) {
    require(term.row() == screen.row && term.col() == screen.visibleCol(),
            "the cursor is not where the screen has it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  TerminalTraits traits;
  traits.utf8 = in.ConsumeBool();
  traits.synchronized = in.ConsumeBool();
  traits.linuxCursorShapes = in.ConsumeBool();

  TerminalRenderer renderer(traits);
  TinyTerminal term(traits);
  Screen screen;
  int rows = Screen::kRows;
  int cols = Screen::kCols;
  auto frame = [&] {
    const std::string out = renderer.frame(screen);
    if (traits.synchronized && !out.empty()) {
      require(out.starts_with("\x1b[?2026h") && out.ends_with("\x1b[?2026l"),
              "a synchronized frame without its marks");
    }
    term.run(out);
    checkShows(term, renderer, traits, screen, rows, screen.cursorShape != CursorShape::Hidden);
  };

  // Enough frames for any road through the renderer's state, few enough to
  // keep each input quick.
  constexpr int kMaxFrames = 16;
  for (int frames = 0; frames < kMaxFrames && in.remaining_bytes() > 0; ++frames) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:
      case 1:
      case 2:  // a few cells change
        for (int k = in.ConsumeIntegralInRange<int>(0, 32); k > 0; --k) {
          const int r = in.ConsumeIntegralInRange<int>(1, Screen::kRows);
          const int c = in.ConsumeIntegralInRange<int>(1, Screen::kCols);
          screen.put(r, c, in.ConsumeIntegral<std::uint8_t>());
        }
        break;
      case 3: {  // a whole row of one byte, or the screen scrolls
        const int r = in.ConsumeIntegralInRange<int>(0, Screen::kRows);
        const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
        if (r == 0) {
          screen.scrollUp();
        } else {
          for (int c = 1; c <= Screen::kCols; ++c)
            screen.put(r, c, b);
        }
        break;
      }
      case 4:  // the cursor moves or changes shape
        // The console keeps its cursor on rows 1 to 24: printing never
        // reaches row 25.
        screen.row = in.ConsumeIntegralInRange<int>(1, Screen::kScrollBottom);
        screen.col = in.ConsumeIntegralInRange<int>(1, Screen::kPendingWrap);
        screen.cursorShape = static_cast<CursorShape>(in.ConsumeIntegralInRange<int>(0, 2));
        break;
      case 5:  // the window is resized
        rows = in.ConsumeIntegralInRange<int>(1, 60);
        cols = in.ConsumeIntegralInRange<int>(1, 200);
        renderer.resize(rows, cols);
        term.resize(rows, cols);
        if (!renderer.fits()) {
          term.runNotice(renderer.smallWindowNotice());
        }
        break;
      case 6:
        renderer.forget();
        break;
      case 7:
        if (rows >= 5 && cols >= 40) {  // a notice drawn, as after a stop
          term.runNotice(renderer.smallWindowNotice());
        }
        break;
    }
    frame();
  }
  term.run(renderer.finalFrame(screen));
  if (renderer.fits()) {
    checkShows(term, renderer, traits, screen, rows, true);
    require(term.coloursReset(), "the colours are not reset at the end");
  }
  return 0;
}
