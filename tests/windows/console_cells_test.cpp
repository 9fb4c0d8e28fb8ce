// The screen as Windows console cells: UTF-16 glyphs, colours and the cursor.
#include "windows/console_cells.h"

#include <gtest/gtest.h>

namespace kradox::windows {
namespace {

using console::CursorShape;
using console::Screen;

// Rows and columns count from 1 as on the screen, while the cells lie in one run, row after row.
// With 80 columns, row 3, column 7 is index 2 * 80 + 6 = 166.
char16_t cellAt(const ConsoleCells& cells, int r, int c) {
  return cells[static_cast<std::size_t>((r - 1) * Screen::kCols + (c - 1))].ch;
}

TEST(ConsoleCells, EachByteIsItsCodePage437Glyph) {
  const struct {
    const char* name;
    std::uint8_t byte;
    char16_t want;
  } cases[] = {
      {"letter", 'K', u'K'},
      {"blank", ' ', u' '},
      {"nul shows blank", 0x00, u' '},
      {"not sign", 0xAA, u'\u00AC'},
      {"smiley", 0x01, u'\u263A'},
      {"house", 0x7F, u'\u2302'},
      {"box vertical", 0xB3, u'\u2502'},
      {"box double corner", 0xC9, u'\u2554'},
      {"box cross", 0xC5, u'\u253C'},
      {"full block", 0xDB, u'\u2588'},
      {"lower half block", 0xDC, u'\u2584'},
      {"upper half block", 0xDF, u'\u2580'},
      {"light shade", 0xB0, u'\u2591'},
      {"no-break space", 0xFF, u'\u00A0'},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.put(3, 7, c.byte);
    const ConsoleCells cells = consoleCells(screen);
    EXPECT_EQ(cellAt(cells, 3, 7), c.want) << c.name;
  }
}

TEST(ConsoleCells, TheWholeScreenIsLightGreyOnBlackRowAfterRow) {
  Screen screen;
  screen.putText(1, 1, "Kradox");
  screen.putText(25, 75, "Fight");
  const ConsoleCells cells = consoleCells(screen);
  EXPECT_EQ(cellAt(cells, 1, 1), u'K');
  // Column 7 is the first one after the six letters of the name, so it must still be blank.
  EXPECT_EQ(cellAt(cells, 1, 7), u' ');
  EXPECT_EQ(cellAt(cells, 25, 75), u'F');
  EXPECT_EQ(cellAt(cells, 25, 79), u't');
  for (const ConsoleCell& cell : cells) {
    // Stops at the first wrong cell, so a wrong colour gives one failure instead of one for each
    // cell.
    ASSERT_EQ(cell.attributes, kLightGreyOnBlack);
  }
}

// The wanted positions count from 0: row 8, column 2 becomes {7, 1}. A hidden cursor keeps its
// place and a size, and only its visible flag is off. Pending wrap has no cell of its own, so it
// shows on the last column, index 79.
TEST(ConsoleCells, TheCursorShowsItsPlaceAndItsSize) {
  const struct {
    const char* name;
    int row;
    int col;
    CursorShape shape;
    CursorLook want;
  } cases[] = {
      {"hidden", 5, 10, CursorShape::Hidden, {4, 9, false, kUnderlineSize}},
      {"underline", 8, 2, CursorShape::Underline, {7, 1, true, kUnderlineSize}},
      {"insert mode's half block", 8, 2, CursorShape::HalfBlock, {7, 1, true, kHalfBlockSize}},
      {"top left", 1, 1, CursorShape::Underline, {0, 0, true, kUnderlineSize}},
      {"pending wrap shows at column 80",
       24,
       Screen::kPendingWrap,
       CursorShape::Underline,
       {23, 79, true, kUnderlineSize}},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.row = c.row;
    screen.col = c.col;
    screen.cursorShape = c.shape;
    EXPECT_EQ(cursorLook(screen), c.want) << c.name;
  }
}

TEST(ConsoleCells, TextConvertsBetweenUtf8AndUtf16) {
  EXPECT_EQ(utf16("abc"), u"abc");
  EXPECT_EQ(utf16("\xC2\xAC\xE2\x96\x84"), u"\u00AC\u2584");
  // A character above U+FFFF takes four bytes in UTF-8 and a surrogate pair in UTF-16.
  EXPECT_EQ(utf16("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
  EXPECT_EQ(utf16("a\xFFz"), u"a\uFFFDz");        // not UTF-8
  EXPECT_EQ(utf16("a\xE2\x96"), u"a\uFFFD");      // cut short
  // 0xC0 can't begin any valid sequence, so both bytes are replaced one by one. The cut-short E2
  // 96 above is a valid beginning and gives a single U+FFFD.
  EXPECT_EQ(utf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // an overlong form
  EXPECT_EQ(utf8(u"C:\\games\\k\u00E9.cast"), "C:\\games\\k\xC3\xA9.cast");
  EXPECT_EQ(utf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8(u"a\xD83Dz"), "a\xEF\xBF\xBDz");  // a lone half
}

}  // namespace
}  // namespace kradox::windows
