#pragma once

// Shared by the tests of the bouts: the answers and rigged draws that take a
// Game through whole bouts, and screens tagged with the scene that showed them.
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing::bouts {

// Every applause draws once per line.
inline constexpr int kApplauseDraws = 200;

// From the end of a get-ready flood: walk in ("a", "a") and take the
// challenger's electric attack, a defeat that leads to the stay-or-go prompt.
inline void loseBout(Game& g) {
  g.answer("a\n").answer("a\n").rig(1, 2);
}

// From the end of a get-ready flood: step in and attack ("a", "c"); the tear
// out wins, and the applause lines go to the four indents in turn.
inline void winBout(Game& g) {
  g.answer("a\n").answer("c\n").rig(4, 9);
  for (int i = 0; i < kApplauseDraws; ++i) {
    g.rig(i % 4 + 1, 4);
  }
}

// At the stay-or-go prompt: a taunt, then `reply` (Enter added).
inline void stayOrGoReply(Game& g, const std::string& reply, int taunt = 1) {
  g.rig(taunt, 7).answer(reply + "\n");
}

// A screen shown while the console blocked, with the scene running then.
struct SceneBlock {
  SceneId scene;
  Micros at;
  bool timed;
  std::string text;
};

// Records every block of `g` with the scene that was running.
inline void tagBlocks(Game& g, std::vector<SceneBlock>& out) {
  g.platform.onBlock([&g, &out](const console::VirtualPlatform::Block& b) {
    out.push_back({g.runner.current(), b.now, b.deadline.has_value(), screenText(b.screen)});
  });
}

// The blocks of one scene, in order.
inline std::vector<SceneBlock> blocksIn(const std::vector<SceneBlock>& all, SceneId scene) {
  std::vector<SceneBlock> out;
  for (const SceneBlock& b : all) {
    if (b.scene == scene) {
      out.push_back(b);
    }
  }
  return out;
}

// True when a pause of `seconds` begun at `from` could have ended at `to`:
// its ticks count from the first tick after it began.
inline bool lastedPause(Micros from, Micros to, int seconds) {
  const auto ticks = static_cast<double>(to - from) / console::kMicrosPerTick;
  const auto n = static_cast<double>(console::pauseTicks(seconds));
  return ticks > n - 0.01 && ticks <= n + 1.01;
}

// A screen text built row by row: row number (from 1) and its text.
struct Row {
  int row;
  std::string text;
};
inline std::string screenOf(const std::vector<Row>& rows) {
  std::vector<std::string> lines(console::Screen::kRows);
  for (const Row& r : rows) {
    lines[static_cast<std::size_t>(r.row - 1)] = r.text;
  }
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    out += '\n';
  }
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

}  // namespace kradox::testing::bouts
