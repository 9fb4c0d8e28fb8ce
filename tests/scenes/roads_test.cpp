// Whole games, from the name prompt to one of the six ends, that together
// pass through every scene of the game.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "script/endings.h"
#include "support/case_names.h"
#include "support/game_harness.h"

namespace kradox::testing {
namespace {

using script::Ending;

// The draws of a road, in the order the game takes them.
struct Draws {
  std::vector<std::pair<int, int>> values;  // (value, K)

  Draws& attack(int outcome) { return add(outcome, 9); }
  Draws& initiative(int who) { return add(who, 2); }
  Draws& taunt() { return add(1, 7); }
  Draws& masterHand(int hand) { return add(hand, 3); }
  // The 200 draws of one applause.
  Draws& applause() {
    for (int i = 0; i < 200; ++i) {
      add(1 + i % 4, 4);
    }
    return *this;
  }
  // A won bout: the attack, its applause and, below ten wins, the taunt.
  Draws& win(int outcome, bool taunt = true) {
    attack(outcome).applause();
    return taunt ? this->taunt() : *this;
  }
  Draws& add(int value, int k) {
    values.emplace_back(value, k);
    return *this;
  }
};

struct Road {
  const char* name;
  std::string keys;  // typed at the prompts and key waits, in order
  Draws draws;
  SceneId endsIn;          // the scene that returns End
  std::string lastScreen;  // a row of the last screen, as it stands there
};

std::string tenWins() {
  std::string keys = "Hero\n";
  for (int bout = 1; bout <= 10; ++bout) {
    keys += "a\nc\n";  // step in, attack
    if (bout == 5) {
      keys += " ";  // the praise waits for a key
    }
    if (bout < 10) {
      keys += "a\n";  // stay and fight
    }
  }
  return keys;
}

Draws tenWinsDraws() {
  Draws d;
  const int outcomes[] = {1, 4, 5, 6, 7, 8, 1, 4, 5, 6};
  for (int bout = 1; bout <= 10; ++bout) {
    d.win(outcomes[bout - 1], bout < 10);
  }
  return d;
}

const std::vector<Road>& roads() {
  static const std::vector<Road> kRoads = {
      {"CleverAnswer", "Hero\nb\nc\nd\na\nb\na\nc\nd\nc\n", Draws{}.attack(2).taunt(),
       SceneId::DefeatCheck, "- GOAL!"},
      {"ThirdRefusal", "Hero\na\na\nx\na\na\nc\n\na\na\na\nB\n",
       Draws{}.initiative(1).taunt().taunt().attack(3).taunt().taunt().initiative(2).taunt(),
       SceneId::DefeatCheck, "- GOAL!"},
      {"GoHome", "Hero\na\nd\nb\n ", Draws{}.taunt(), SceneId::CowardEnding,
       "Press any key to go home to you mum."},
      {"TenWinsAndTheMindAttack", tenWins() + "c\nx\na\nz\na\na\n  ", tenWinsDraws(),
       SceneId::Coronation, "That's all Folks. Go away."},
      {"PeaceWithTheMaster", "Brudle\na\nb\n  ", Draws{}, SceneId::PeaceSpeech,
       "                                 THE END."},
      {"PleaThenPaperScissorsStone", "Brudle\na\na\nb\nb\nx\na\na\n  ",
       Draws{}.masterHand(1).masterHand(3), SceneId::Coronation, "That's all Folks. Go away."},
      {"LostAtPaperScissorsStone", "Brudle\na\nc\na\nx\nb\n ", Draws{}.masterHand(2),
       SceneId::WiseWordsEnding, "    Grand Master Kradox says..."},
      {"HeadbuttThenBegToLeave", "Brudle\na\na\nc\na\na\na\nb\ni\n ", Draws{},
       SceneId::WiseWordsEnding, "    Grand Master Kradox says..."},
  };
  return kRoads;
}

// A road shows as its name in test listings and failures.
void PrintTo(const Road& road, std::ostream* os) {
  *os << road.name;
}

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
  game.answer(road.keys);
  for (const auto& [value, k] : road.draws.values) {
    game.rig(value, k);
  }
  EXPECT_EQ(game.play(), Ending::Scene);
  EXPECT_TRUE(game.platform.finished());
  ASSERT_FALSE(game.road.empty());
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
    Game game;
    game.answer(road.keys);
    for (const auto& [value, k] : road.draws.values) {
      game.rig(value, k);
    }
    game.play();
    visited.insert(game.road.begin(), game.road.end());
    ends.insert(script::endReached(game.road.back(), game.runner.state()));
  }
  for (std::size_t i = 0; i < script::kSceneCount; ++i) {
    const auto id = static_cast<SceneId>(i);
    EXPECT_TRUE(visited.count(id)) << "no road passes " << script::sceneName(id);
  }
  EXPECT_FALSE(ends.count(script::GameEnd::None));
  EXPECT_EQ(ends.size(), 6u);
}

}  // namespace
}  // namespace kradox::testing
