// Paper, scissors, stone against the master.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId paperScissorsStone(Stage& s) {
  const std::string& reply = s.prompt("", s.game.pssReply);
  if (reply != "a" && reply != "b" && reply != "c") {
    return SceneId::PaperScissorsStone;
  }
  s.game.outcome = s.draw(3);
  const int hero = reply[0] - 'a' + 1;
  s.game.pssResult = static_cast<std::int16_t>(
      hero == s.game.outcome ? 3 : ((hero + 1) % 3 + 1 == s.game.outcome ? 1 : 2));
  if (s.game.pssResult == 1) {
    return SceneId::MasterLament;
  }
  return s.game.pssResult == 2 ? SceneId::PssLesson : SceneId::PaperScissorsStone;
}

SceneId pssLesson(Stage& /*s*/) {
  return SceneId::SecondChance;
}

}  // namespace kradox::scenes
