// The face-off with the master, the plea, the headbutt and the second chance.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId faceOff(Stage& s) {
  s.prompt("", s.game.faceOffReply);
  return script::choose(s.game.faceOffReply,
                        {{"a", SceneId::TelekineticVictory}, {"b", SceneId::Plea}},
                        SceneId::Headbutt);
}

SceneId headbutt(Stage& /*s*/) {
  return SceneId::SecondChance;
}

SceneId secondChance(Stage& /*s*/) {
  return SceneId::SecondChanceReply;
}

SceneId secondChanceReply(Stage& s) {
  s.prompt("", s.game.continueReply);
  return script::choose(s.game.continueReply,
                        {{"b", SceneId::WiseWordsEnding},
                         {"a", SceneId::Challenge},
                         {"a or b", SceneId::CowardEnding}},
                        SceneId::SecondChanceReply);
}

SceneId wiseWordsEnding(Stage& s) {
  s.waitForKey();
  return SceneId::End;
}

SceneId plea(Stage& s) {
  s.prompt("", s.game.pleaReply);
  return script::choose(s.game.pleaReply,
                        {{"a", SceneId::Headbutt},
                         {"b", SceneId::PaperScissorsStone},
                         {"c", SceneId::Headbutt},
                         {"d", SceneId::Headbutt},
                         {"e", SceneId::PeaceEnding},
                         {"f", SceneId::Headbutt},
                         {"g", SceneId::PeaceSpeech},
                         {"h", SceneId::Headbutt},
                         {"i", SceneId::WiseWordsEnding}},
                        SceneId::PaperScissorsStone);
}

}  // namespace kradox::scenes
