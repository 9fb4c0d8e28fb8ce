#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace kradox::console {

std::string Screen::rowText(int r) const {
  const auto& cells = cells_[r - 1];
  return std::string(cells.begin(), cells.end());
}

void Screen::scrollUp() {
  // One move of the 23 rows: floods scroll once a line.
  std::memmove(cells_[0].data(), cells_[1].data(), (kScrollBottom - 1) * sizeof cells_[0]);
  cells_[kScrollBottom - 1].fill(' ');
}

void Screen::blankAll() {
  for (auto& r : cells_) {
    r.fill(' ');
  }
}

}  // namespace kradox::console
