#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace kradox::console {

std::string Screen::rowText(int r) const {
  const auto& cells = cells_[r - 1];
  return std::string(cells.begin(), cells.end());
}

void Screen::putText(int r, int c, std::string_view text) {
  std::memcpy(cells_[r - 1].data() + (c - 1), text.data(), text.size());
}

void Screen::scrollUp() {
  // Floods scroll once a line: the 23 rows go up in two plain copies through
  // a buffer, not row by row nor by one overlapping move, either of which is
  // many times slower under the sanitizers the fuzzers run with.
  std::array<std::array<std::uint8_t, kCols>, kScrollBottom - 1> rows;
  std::memcpy(rows.data(), cells_[1].data(), sizeof rows);
  std::memcpy(cells_[0].data(), rows.data(), sizeof rows);
  cells_[kScrollBottom - 1].fill(' ');
}

void Screen::blankAll() {
  for (auto& r : cells_) {
    r.fill(' ');
  }
}

}  // namespace kradox::console
