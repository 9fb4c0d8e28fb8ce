/*
 * Holds scripted games as data: the keys to type and the draws to rig, which setUp queues on a
 * game before it plays. Keys and draws are separate queues, each used up in order, so one entry
 * too many or too few shifts all that follow it. A scene that takes a new draw or asks a new
 * question therefore needs the roads through it changed.
 */
#include "support/roads.h"

namespace kradox::testing {

Draws& Draws::applause() {
  for (int i = 0; i < 200; ++i) {
    // Cycles 1, 2, 3, 4 fifty times, so no value comes twice running.
    add(1 + i % 4, 4);
  }
  return *this;
}

void setUp(Game& game, const Road& road) {
  game.answer(road.keys);
  for (const auto& [value, k] : road.draws.values) {
    game.rig(value, k);
  }
}

namespace {

std::string tenWins() {
  std::string keys = "Hero\n";
  for (int bout = 1; bout <= 10; ++bout) {
    keys += "a\nc\n";  // step in, attack
    if (bout == 5) {
      keys += " ";  // the praise waits for a key
    }
    // The tenth win leads on without the stay-or-go question, so only nine bouts get this answer.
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
    // The taunt is left out after bout ten, in step with the keys of tenWins. In all that is 10
    // attacks, 2000 applause draws and 9 taunts.
    d.win(outcomes[bout - 1], bout < 10);
  }
  return d;
}

}  // namespace

const std::vector<Road>& roads() {
  // Built once, on the first call, so references to the roads stay valid for the rest of the
  // program.
  static const std::vector<Road> kRoads = {
      {"CleverAnswer", "Hero\nb\nc\nd\na\nb\na\nc\nd\nc\n", Draws{}.attack(2).taunt(),
       SceneId::DefeatCheck, "- GOAL!"},
      {"ThirdRefusal", "Hero\na\na\nx\na\na\nc\n\na\na\na\nB\n",
       Draws{}.initiative(1).taunt().taunt().attack(3).taunt().taunt().initiative(2).taunt(),
       SceneId::DefeatCheck, "- GOAL!"},
      {"GoHome", "Hero\na\nd\nb\n ", Draws{}.taunt(), SceneId::CowardEnding,
       "Press any key to go home to you mum."},
      {"WonThenLostThenHome", "Hero\na\nc\na\na\na\nb\n ",
       Draws{}.win(1).initiative(1).taunt(), SceneId::CowardEnding,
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

}  // namespace kradox::testing
