#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kradox::console {

// How the cursor is drawn. It is hidden except while a reply is typed.
enum class CursorShape : std::uint8_t { Hidden, Underline, HalfBlock };

// The 25 by 80 character screen the game draws into. Rows and columns count
// from 1; column 81 is the pending-wrap state (the last byte filled column 80
// and the move to the next row waits for the next byte).
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kScrollBottom = 24;  // printing scrolls rows 1 to 24 only
  static constexpr int kPendingWrap = kCols + 1;

  Screen() { blankAll(); }

  std::uint8_t at(int r, int c) const { return cells_[r - 1][c - 1]; }
  void put(int r, int c, std::uint8_t byte) { cells_[r - 1][c - 1] = byte; }
  // The bytes of `text` from column `c` of row `r` on; they must fit the row.
  void putText(int r, int c, std::string_view text);

  // The 80 bytes of one row, trailing blanks included.
  std::string rowText(int r) const;
  // The same, in place: valid while the screen is.
  const std::array<std::uint8_t, kCols>& rowCells(int r) const { return cells_[r - 1]; }

  // Moves rows 2 to 24 up one row and blanks row 24; row 25 stays.
  void scrollUp();
  void blankAll();

  int row = 1;
  int col = 1;
  CursorShape cursorShape = CursorShape::Hidden;

  // Where the cursor shows: the pending-wrap state shows at column 80.
  int visibleCol() const { return col > kCols ? kCols : col; }

 private:
  std::array<std::array<std::uint8_t, kCols>, kRows> cells_{};
};

}  // namespace kradox::console
