/*
 * Converts text between UTF-8 and UTF-16 and turns the game's screen into the cells and cursor of
 * a Windows console. The two converters refuse no input: a malformed part becomes U+FFFD and
 * reading goes on behind it. consoleCells uses utf16 just to build its glyph table, then looks
 * each screen byte up there. That table is the one thing kept between calls.
 */
#include "windows/console_cells.h"

#include "ansi/cp437.h"

namespace kradox::windows {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // What is left fits in 20 bits, ten for each half. U+1F600 leaves 0xF600, which gives 0xD800 +
    // 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The glyphs of the 256 bytes as UTF-16 characters, all in the BMP.
std::array<char16_t, 256> makeGlyphs() {
  std::array<char16_t, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    const std::u16string g = utf16(ansi::cp437Glyph(static_cast<std::uint8_t>(b)));
    // A cell has room for one UTF-16 unit, so a glyph of another length falls back to '?'.
    glyphs[static_cast<std::size_t>(b)] = g.size() == 1 ? g[0] : u'?';
  }
  return glyphs;
}

}  // namespace

std::u16string utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t cp = lead;
    // The smallest code point that needs this length. Anything below it is an overlong form, as E0
    // 80 80 would be for 0, and is replaced.
    char32_t least = 0;
    if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      cp = lead & 0x07;
      least = 0x10000;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      cp = lead & 0x0F;
      least = 0x800;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      cp = lead & 0x1F;
      least = 0x80;
    } else if (lead >= 0x80) {
      // A stray continuation byte, C0, C1 or F5 and above cannot start a sequence: it is replaced
      // alone.
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    std::size_t n = 1;
    // Stops at the first byte that does not continue the sequence, so that byte is read again as a
    // lead: E2 82 41 gives one U+FFFD and then 'A'.
    while (n < length && i + n < text.size() &&
           (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + n]) & 0x3F);
      ++n;
    }
    if (n < length || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += static_cast<char16_t>(kReplacement);
    } else {
      appendUtf16(out, cp);
    }
    i += n;
  }
  return out;
}

std::string utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The reverse of appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

ConsoleCells consoleCells(const console::Screen& screen) {
  static const std::array<char16_t, 256> glyphs = makeGlyphs();
  ConsoleCells cells;
  std::size_t i = 0;
  // Rows count from 1 here, while the index runs on across rows. It is not checked, so the rows
  // together must not hold more bytes than the array has cells.
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    for (const std::uint8_t byte : screen.rowCells(r)) {
      cells[i++] = {glyphs[byte], kLightGreyOnBlack};
    }
  }
  return cells;
}

CursorLook cursorLook(const console::Screen& screen) {
  CursorLook look;
  // The screen counts rows and columns from 1, the console from 0.
  look.row = screen.row - 1;
  look.col = screen.visibleCol() - 1;
  switch (screen.cursorShape) {
    case console::CursorShape::Hidden:
      // A hidden cursor keeps the underline's size, for when it shows again.
      look.size = kUnderlineSize;
      break;
    case console::CursorShape::Underline:
      look.visible = true;
      look.size = kUnderlineSize;
      break;
    case console::CursorShape::HalfBlock:
      look.visible = true;
      look.size = kHalfBlockSize;
      break;
  }
  return look;
}

}  // namespace kradox::windows
