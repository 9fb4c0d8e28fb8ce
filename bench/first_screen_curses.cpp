// The reference for the time to the first screen: ncurses's initscr and one
// refresh of the game's first screen (the welcome flood, computed in
// virtual time as the game draws it), then a wait for a key, as a curses
// program would start. Driven through a pty by first_screen_bench.py.
#include <ncursesw/curses.h>

#include <clocale>
#include <optional>
#include <string>

#include "ansi/cp437.h"
#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

namespace {

using namespace kradox;
using console::Screen;

// The screen of the game's first flush.
Screen firstScreen() {
  console::VirtualPlatform platform;
  std::optional<Screen> first;
  platform.onBlock([&](const console::VirtualPlatform::Block& b) {
    first = b.screen;
    throw console::InputClosed{};
  });
  console::Generator generator;
  console::Console con(platform, generator);
  script::Runner runner(con, scenes::sceneTable());
  try {
    runner.run();
  } catch (const console::InputClosed&) {
  }
  return first.value_or(Screen{});
}

}  // namespace

int main() {
  const Screen screen = firstScreen();
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  for (int r = 1; r <= Screen::kScrollBottom; ++r) {
    std::string row;
    for (int c = 1; c <= Screen::kCols; ++c) {
      row += ansi::cp437Glyph(screen.at(r, c) == 0 ? ' ' : screen.at(r, c));
    }
    mvaddstr(r - 1, 0, row.c_str());
  }
  refresh();
  getch();
  endwin();
  return 0;
}
