#pragma once
// Running scenes and games and reading back what they did: the steps a scene
// blocked at, how long its pauses lasted, its frames, the scene behind each
// screen of a game, and the answers that take a game through whole bouts.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

// --- Pause lengths ----------------------------------------------------------
// A pause of N s runs pauseTicks(N) ticks counted from the first tick after
// its call, so it may take up to a tick more than its ticks.

// True when a pause of `seconds` begun at `from` could have ended at `to`,
// allowing a hundredth of a tick of rounding either side.
bool lastedPause(Micros from, Micros to, int seconds);

// The whole seconds N whose pause could last `micros` (as `lastedPause`
// judges it); -1 when no N up to 60 fits.
int wholeSeconds(Micros micros);

// A stretch of virtual time holds these pauses one after another: at least
// their ticks, at most a tick more per pause, to the microsecond. Stricter
// than `lastedPause`.
void expectLasts(Micros elapsed, std::initializer_list<int> pauses);

// How long each snapshot stood: until the next one, the last until `end`.
std::vector<Micros> lengths(const std::vector<Snapshot>& shots, Micros end);

// Each snapshot stood for its own pause of `pauses` (as `expectLasts` judges
// it), the last until `end`; there is one pause per snapshot.
void expectEachLasts(const std::vector<Snapshot>& shots, Micros end,
                     std::initializer_list<int> pauses);

// --- One scene on a bench ---------------------------------------------------

// The blocks of the pauses, and the first block of each read or key wait
// (a reply blocks again for every key typed into it).
std::vector<Snapshot> steps(const std::vector<Snapshot>& blocks);

// What a scene run did: its pauses, their lengths and where it left things.
struct SceneRun {
  SceneId next;
  std::vector<Snapshot> pauses;  // the screen at the start of each pause
  std::vector<int> seconds;      // how long each pause ran, in whole seconds
  console::Screen last;          // the screen when the scene was done
  std::size_t queuedKeys;
};

// Runs `scene` on `bench` (set its state up first), recording its blocks.
// Blocks until the scene returns; a prompt with no answer throws.
SceneRun runScene(SceneBench& bench, script::SceneFn scene);

// Draws the two fighters touching, as NearApproach leaves the screen before a
// fight scene; the cursor ends under the frame.
void showNearStance(SceneBench& bench);

// A fight scene played from the near stance, and its frames: the screens of
// its pauses after the `leadingPauses` it spends on the old screen.
struct FightRun {
  SceneRun run;
  std::vector<console::Screen> frames;
  float loopCounterAfter;
};

// Plays `scene` from the near stance on a fresh bench with `counterFlag` set.
FightRun runFromNearStance(script::SceneFn scene, int leadingPauses, std::int16_t counterFlag = 0);

// True when the fight's first pause still shows the near stance it began on.
bool firstPauseOnTheNearStance(const FightRun& fight);

// The entry of a table whose `name` is `name`; a test that asks for a name
// the table lacks is wrong, so that throws.
template <typename Entry>
const Entry& byName(const std::vector<Entry>& table, std::string_view name) {
  for (const Entry& e : table) {
    if (e.name == name) {
      return e;
    }
  }
  throw std::logic_error("no entry named " + std::string(name));
}

// --- Whole games ------------------------------------------------------------

// A screen shown while the console blocked, with the scene running then.
struct SceneBlock {
  SceneId scene;
  Micros at;
  bool timed;
  std::string text;
};

// Records every block of `g` into `out` with the scene that was running; it
// takes the platform's block hook, so use it in place of `recordBlocks`.
void tagBlocks(Game& g, std::vector<SceneBlock>& out);

// The blocks of one scene, in order.
std::vector<SceneBlock> blocksIn(const std::vector<SceneBlock>& all, SceneId scene);

namespace bouts {

// Every applause draws once per line.
inline constexpr int kApplauseDraws = 200;

// From the end of a get-ready flood: walk in ("a", "a") and take the
// challenger's electric attack, a defeat that leads to the stay-or-go prompt.
void loseBout(Game& g);

// From the end of a get-ready flood: step in and attack ("a", "c"); the tear
// out wins, and the applause lines go to the four indents in turn.
void winBout(Game& g);

// At the stay-or-go prompt: a taunt, then `reply` (Enter added).
void stayOrGoReply(Game& g, const std::string& reply, int taunt = 1);

}  // namespace bouts

}  // namespace kradox::testing
