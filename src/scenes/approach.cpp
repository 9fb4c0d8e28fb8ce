// Approach and moves: the far and near stances and their prompts.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId stepBack(Stage& /*s*/) {
  return SceneId::FarApproach;
}

SceneId farApproach(Stage& s) {
  s.prompt("", s.game.approachReply);
  return script::choose(s.game.approachReply,
                        {{"a", SceneId::StepIn},
                         {"b", SceneId::FarApproach},
                         {"c", SceneId::Missed},
                         {"d", SceneId::Splits}},
                        SceneId::StepIn);
}

SceneId stepIn(Stage& /*s*/) {
  return SceneId::NearApproach;
}

SceneId nearApproach(Stage& s) {
  s.prompt("", s.game.approachReply);
  return script::choose(s.game.approachReply,
                        {{"a", SceneId::Initiative},
                         {"b", SceneId::StepBack},
                         {"c", SceneId::AttackResolution},
                         {"d", SceneId::SplitsDefeat}},
                        SceneId::Initiative);
}

SceneId missed(Stage& /*s*/) {
  return SceneId::FarApproach;
}

SceneId splits(Stage& /*s*/) {
  return SceneId::FarApproach;
}

}  // namespace kradox::scenes
