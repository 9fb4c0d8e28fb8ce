// Whole games, from the name prompt to one of the six ends, that together
// pass through every scene of the game.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "script/endings.h"
#include "support/case_names.h"
#include "support/game_harness.h"
#include "support/roads.h"

namespace kradox::testing {
namespace {

using script::Ending;

// Looks for a row on the final screen. Text that begins with a space must be the entire row,
// indent included; other text may stand anywhere within one. `row` must not be empty, since its
// first character is looked at.
bool shows(const console::Screen& screen, const std::string& row) {
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    const std::string text = trimmedRow(screen, r);
    if (text == row || (row.front() != ' ' && text.find(row) != std::string::npos)) {
      return true;
    }
  }
  return false;
}

class Roads : public ::testing::TestWithParam<Road> {};

TEST_P(Roads, PlaysToItsEnd) {
  const Road& road = GetParam();
  Game game;
  setUp(game, road);
  EXPECT_EQ(game.play(), Ending::Scene);
  EXPECT_TRUE(game.platform.finished());
  ASSERT_FALSE(game.road.empty());
  // The scene that ended the game, not just the fact that it ended.
  EXPECT_EQ(game.road.back(), road.endsIn);
  EXPECT_EQ(game.platform.pendingAnswers(), 0u) << "keys left over: the road went astray";
  EXPECT_EQ(game.random.rigsLeft(), 0u) << "draws left over: the road went astray";
  EXPECT_TRUE(shows(game.platform.shown(), road.lastScreen)) << game.platform.text();
}

INSTANTIATE_TEST_SUITE_P(Game, Roads, ::testing::ValuesIn(roads()), ByCaseName());

TEST(Roads, TogetherVisitEverySceneAndEveryEnd) {
  std::set<SceneId> visited;
  std::set<script::GameEnd> ends;
  for (const Road& road : roads()) {
    // A fresh game for each road, so that no score or flag is carried into the next one.
    Game game;
    setUp(game, road);
    game.play();
    visited.insert(game.road.begin(), game.road.end());
    // Which end was reached is worked out from the last scene together with the final state.
    ends.insert(script::endReached(game.road.back(), game.runner.state()));
  }
  // Goes through the ids as numbers from 0, so a scene that no road passes is named in the
  // failure.
  for (std::size_t i = 0; i < script::kSceneCount; ++i) {
    const auto id = static_cast<SceneId>(i);
    EXPECT_TRUE(visited.count(id)) << "no road passes " << script::sceneName(id);
  }
  // Without this, five real ends and None would also add up to six.
  EXPECT_FALSE(ends.count(script::GameEnd::None));
  EXPECT_EQ(ends.size(), 6u);
}

}  // namespace
}  // namespace kradox::testing
