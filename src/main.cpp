#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/generator.h"
#include "scenes/scenes.h"
#include "script/runner.h"
#include "terminal/terminal_platform.h"

int main() {
  using namespace kradox;
  std::string whyNot;
  auto terminal = terminal::TerminalPlatform::open(whyNot);
  if (!terminal) {
    std::fprintf(stderr, "kradox-fighter: %s\n", whyNot.c_str());
    return 1;
  }
  console::Generator generator;
  console::Console screen(*terminal, generator);
  script::Runner runner(screen, scenes::sceneTable());
  // Every ending, the break and the end of input alike, exits with 0.
  runner.run();
  return 0;
}
