#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

// The draws of a road, in the order the game takes them.
struct Draws {
  std::vector<std::pair<int, int>> values;  // (value, K)

  Draws& attack(int outcome) { return add(outcome, 9); }
  Draws& initiative(int who) { return add(who, 2); }
  Draws& taunt() { return add(1, 7); }
  Draws& masterHand(int hand) { return add(hand, 3); }
  // The 200 draws of one applause.
  Draws& applause();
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

// A whole game from the name prompt to one of the six ends.
struct Road {
  const char* name;
  std::string keys;  // typed at the prompts and key waits, in order
  Draws draws;
  SceneId endsIn;          // the scene that returns End
  std::string lastScreen;  // a row of the last screen, as it stands there
};

// A road shows as its name in test listings and failures.
inline void PrintTo(const Road& road, std::ostream* os) {
  *os << road.name;
}

// Roads that together pass through every scene and reach every end.
const std::vector<Road>& roads();

// Sets `game` up to play `road`: its keys and its draws.
void setUp(Game& game, const Road& road);

}  // namespace kradox::testing
