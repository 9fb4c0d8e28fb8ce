#pragma once

#include <array>
#include <string>

namespace kradox::ansi {

// The lines shown, from the top-left corner, while the window is smaller than
// the 80 by 24 the game needs; `cols` by `rows` is the window's size.
std::array<std::string, 4> smallWindowNoticeLines(int cols, int rows);

}  // namespace kradox::ansi
