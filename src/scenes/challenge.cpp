// The master's challenge, the question and the first encounter.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId challenge(Stage& /*s*/) {
  return SceneId::ChallengeQuestion;
}

SceneId challengeQuestion(Stage& s) {
  s.prompt("", s.game.challengeReply);
  return script::choose(s.game.challengeReply,
                        {{"a", SceneId::Encounter}, {"b", SceneId::CowardEnding}},
                        SceneId::ChallengeQuestion);
}

SceneId encounter(Stage& /*s*/) {
  return SceneId::DrawOffer;
}

}  // namespace kradox::scenes
