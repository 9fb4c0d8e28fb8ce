#include "console/screen.h"

#include <algorithm>

namespace kradox::console {

std::string Screen::rowText(int r) const {
  const auto& cells = cells_[r - 1];
  return std::string(cells.begin(), cells.end());
}

void Screen::scrollUp() {
  for (int r = 1; r < kScrollBottom; ++r) {
    cells_[r - 1] = cells_[r];
  }
  cells_[kScrollBottom - 1].fill(' ');
}

void Screen::blankAll() {
  for (auto& r : cells_) {
    r.fill(' ');
  }
}

}  // namespace kradox::console
