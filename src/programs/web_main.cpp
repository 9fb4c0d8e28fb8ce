// The browser edition's program: game after game in the page, each from the
// welcome over a fresh game state and console, without reloading the page.
#include "console/console.h"
#include "console/generator.h"
#include "scenes/scenes.h"
#include "script/runner.h"
#include "web/web_platform.h"

int main() {
  using namespace kradox;
  for (;;) {
    web::WebPlatform page;
    console::Generator generator;
    console::Console screen(page, generator);
    script::Runner runner(screen, scenes::sceneTable());
    // Every ending and the break alike leave the last screen up.
    runner.run();
    page.awaitNewGame();
  }
}
