#pragma once
// Checks of what a listener hears beside what the screen shows.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

// The words of a text: runs of two or more letters (a figure's head is one).
std::set<std::string> wordsOf(std::string_view text);

// What a listener has heard while one screen stands, beside the screen.
struct Heard {
  console::Screen screen;
  std::vector<std::string> said;  // the lines since the screen began
};

// Runs `scene` on `b` and notes what was heard at each block and at the end.
std::vector<Heard> listen(SceneBench& b, script::SceneFn scene);

// A frame is described once, first, in a few words (an animation's first
// frame only: `described` false for the others, which say no picture); every
// other line heard stands on one of its rows as a voice says it
// (`transcript::speakable`), and every word it shows is heard.
void expectHeardAsShown(const Heard& h, bool described = true);

}  // namespace kradox::testing
