#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace kradox::windows {

// One cell of a console screen buffer (CHAR_INFO): a UTF-16 character and
// its colours.
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attributes = 0;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// Light grey on black, the PC screen's colours and the terminal's.
inline constexpr std::uint16_t kLightGreyOnBlack = 0x0007;

using ConsoleCells = std::array<ConsoleCell, console::Screen::kRows * console::Screen::kCols>;

// The screen's 25 rows of 80 cells, row after row, each byte as the UTF-16
// of its code page 437 glyph. Pure.
ConsoleCells consoleCells(const console::Screen& screen);

// The cursor as the console shows it (CONSOLE_CURSOR_INFO and the place):
// `size` is the percentage of the cell it fills, the underline's or insert
// mode's half block; `row` and `col` count from 0.
struct CursorLook {
  int row = 0;
  int col = 0;
  bool visible = false;
  int size = 0;
  friend bool operator==(const CursorLook&, const CursorLook&) = default;
};
inline constexpr int kUnderlineSize = 25;
inline constexpr int kHalfBlockSize = 50;

// Where and how the screen's cursor shows. Pure.
CursorLook cursorLook(const console::Screen& screen);

// `text` (UTF-8) as UTF-16; a broken sequence becomes U+FFFD. Pure.
std::u16string utf16(std::string_view text);
// `text` (UTF-16) as UTF-8; a lone surrogate becomes U+FFFD. Pure.
std::string utf8(std::u16string_view text);

}  // namespace kradox::windows
