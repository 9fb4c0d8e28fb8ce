// The cursor's own style, as the terminal reported it, comes back at the end.
#include <gtest/gtest.h>

#include <string>

#include "ansi/terminal_renderer.h"

namespace kradox::ansi {
namespace {

TEST(CursorStyle, TheUsersOwnStyleIsRestored) {
  const struct {
    int style;  // as the terminal reported it; 0: it did not
    std::string restore;
  } cases[] = {{0, "\x1b[0 q"}, {1, "\x1b[1 q"}, {5, "\x1b[5 q"}};
  for (const auto& c : cases) {
    TerminalTraits traits;
    traits.cursorStyle = c.style;
    TerminalRenderer renderer(traits);
    renderer.resize(25, 80);
    Screen screen;
    screen.cursorShape = CursorShape::Underline;
    renderer.frame(screen);
    EXPECT_NE(renderer.restoreModes().find(c.restore), std::string::npos) << c.style;
    EXPECT_NE(renderer.finalFrame(screen).find(c.restore), std::string::npos) << c.style;
  }
}

TEST(CursorStyle, UntouchedItIsLeftAlone) {
  TerminalTraits traits;
  traits.cursorStyle = 5;
  TerminalRenderer renderer(traits);
  renderer.resize(25, 80);
  renderer.frame(Screen{});
  EXPECT_EQ(renderer.restoreModes().find(" q"), std::string::npos);
}

}  // namespace
}  // namespace kradox::ansi
