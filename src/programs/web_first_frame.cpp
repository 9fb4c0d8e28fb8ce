// Run by the build, not shipped: prints the page's module
// kradox-first-frame.js, the bytes of the game's first screen as the page's
// renderer draws it on a blank terminal. The page writes them into its screen
// the moment the widget opens, so the welcome shows while the game itself is
// still being loaded; the game's own first frame then finds them there.
//
// The game is played in virtual time to its first wait, twice, at two times
// of day: a first screen that came out differently (from chance or the hour)
// could not be drawn ahead, and the module then holds none.
#include <cstdio>
#include <optional>
#include <string>

#include "ansi/terminal_renderer.h"
#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

namespace {

using kradox::console::Key;
using kradox::console::KeyPress;
using kradox::console::VirtualPlatform;

// The first frame, or none where the game showed more than one screen before
// its first wait (the page's first frame would then be another).
std::optional<std::string> firstFrame(double midnightOffset) {
  VirtualPlatform platform(midnightOffset);
  kradox::console::Generator generator;
  kradox::console::Console console(platform, generator);
  kradox::script::Runner runner(console, kradox::scenes::sceneTable());
  std::optional<std::string> bytes;
  bool first = true;
  bool broken = false;
  platform.onBlock([&](const VirtualPlatform::Block& b) {
    if (first) {
      first = false;
      if (platform.presents() == 1) {
        bytes = kradox::ansi::TerminalRenderer().frame(b.screen);
      }
    }
    if (!b.deadline && !broken) {
      broken = true;  // a break at the first prompt ends the game
      platform.answerKeys({KeyPress::of(Key::CtrlC), KeyPress::character(' ')});
    }
  });
  runner.run();
  return bytes;
}

}  // namespace

int main() {
  const std::optional<std::string> early = firstFrame(0.0);
  const std::optional<std::string> late = firstFrame(23.5 * 3600.0);
  std::string out =
      "// Made by the build: the game's first screen, drawn while the game loads.\n"
      "export default ";
  if (early && early == late) {
    out += "new Uint8Array([";
    for (std::size_t i = 0; i < early->size(); ++i) {
      out += (i == 0 ? "" : ",") + std::to_string(static_cast<unsigned char>((*early)[i]));
    }
    out += "]);\n";
  } else {
    out += "null;\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}
