/*
 * Builds the notice's plain text; the renderer joins the lines with CR LF.
 */
#include "ansi/small_window_notice.h"

namespace kradox::ansi {

// Columns come first here, unlike in the renderer's resize.
std::array<std::string, 4> smallWindowNoticeLines(int cols, int rows) {
  return {"Kradox Fighter needs a window", "of at least 80 by 24.",
          "This one is " + std::to_string(cols) + " by " + std::to_string(rows) + ".",
          "Please make it larger."};
}

}  // namespace kradox::ansi
