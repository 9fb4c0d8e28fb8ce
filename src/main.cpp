#include <cstdio>

#include "console/console.h"
#include "console/generator.h"
#include "console/terminal_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

int main() {
  using namespace kradox;
  auto terminal = console::TerminalPlatform::open();
  if (!terminal) {
    std::fputs("kradox-fighter: needs a terminal to play in\n", stderr);
    return 1;
  }
  console::Generator generator;
  console::Console screen(*terminal, generator);
  script::Runner runner(screen, scenes::sceneTable());
  runner.run();
  return 0;
}
