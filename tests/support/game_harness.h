#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"
#include "script/stage.h"
#include "support/said_is_shown.h"

namespace kradox::testing {

using console::Key;
using console::KeyPress;
using console::Micros;
using script::SceneId;

// Virtual-time lengths.
constexpr Micros seconds(double s) {
  return static_cast<Micros>(s * 1e6);
}
constexpr Micros kTick = static_cast<Micros>(console::kMicrosPerTick);

// The text of a screen: rows with trailing blanks removed, joined by '\n',
// trailing empty rows dropped.
std::string screenText(const console::Screen& screen);

// `s` with its trailing blanks removed, as a screen row reads to the eye.
std::string trimmed(std::string s);

// One row of a screen (counted from 1) with its trailing blanks removed.
std::string trimmedRow(const console::Screen& screen, int row);

// `column` spaces and then `text`: a text placed at that column.
std::string at(int column, std::string_view text);

// Draws that come out as the test says: each rigged value is handed to the
// next draw (of the K given with it); once none are left, the game's own
// generator draws.
class RiggedRandom final : public console::RandomSource {
 public:
  void rig(int value, int k);
  // The next draw's fraction itself (0 <= f < 1).
  void rigFraction(float f) { fractions_.push_back(f); }
  void reseed(float timeOfDay) override;
  float nextFraction() override;
  std::size_t rigsLeft() const { return fractions_.size(); }

 private:
  std::deque<float> fractions_;
  console::Generator generator_;
};

// One screen as the console showed it when it blocked.
struct Snapshot {
  Micros at;
  bool timed;        // a pause; otherwise a reply or a wait for a key
  std::string text;  // rows, trailing blanks removed, joined by '\n'
  console::Screen screen;
};

// A whole game in virtual time: answers go to the prompts and key waits in
// order, draws can be rigged, and the road of scenes is recorded.
class Game {
 public:
  Game();

  // Text typed at the next prompts; '\n' is Enter.
  Game& answer(std::string_view text) {
    platform.answer(text);
    return *this;
  }
  Game& rig(int value, int k) {
    random.rig(value, k);
    return *this;
  }
  // Keeps a snapshot at every point where the console blocks.
  void recordBlocks();

  script::Ending play();
  // What the game has said, one line each, as the fixtures hold it.
  std::string transcript() const { return platform.transcript().text(); }

  console::VirtualPlatform platform = console::VirtualPlatform::keepingTranscript();
  SaidIsShown saidIsShown{platform};
  RiggedRandom random;
  console::Console console{platform, random};
  script::Runner runner{console, scenes::sceneTable()};
  std::vector<SceneId> road;
  std::vector<Snapshot> blocks;
};

// The console on its own over the virtual platform, for the console's tests:
// no game state and no scenes.
class ConsoleTest : public ::testing::Test {
 protected:
  // One row of the console's screen with its trailing blanks removed.
  std::string row(int r) const { return trimmedRow(console.screen(), r); }

  console::VirtualPlatform platform;
  RiggedRandom random;
  console::Console console{platform, random};
};

// One scene run on its own, over a game state the test sets up.
class SceneBench {
 public:
  SceneBench() = default;

  // Runs the scene, then checks what it said after its last wait.
  SceneId run(script::SceneFn scene);
  // The whole screen as text, rows joined by '\n', trailing blanks removed.
  std::string text() const;
  // One row of the console's screen, 80 bytes.
  std::string row(int r) const { return console.screen().rowText(r); }
  // Keeps a snapshot at every point where the console blocks.
  void recordBlocks();
  std::string transcript() const { return platform.transcript().text(); }

  console::VirtualPlatform platform = console::VirtualPlatform::keepingTranscript();
  SaidIsShown saidIsShown{platform};
  RiggedRandom random;
  console::Console console{platform, random};
  script::GameState game;
  script::Stage stage{console, game};
  std::vector<Snapshot> blocks;
};

}  // namespace kradox::testing
