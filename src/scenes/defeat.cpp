// The challenger's attacks, the defeat check and the defeat screens.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId initiative(Stage& s) {
  s.game.initiative = s.draw(2);
  return s.game.initiative == 1 ? SceneId::ElectricAttack : SceneId::ScaryAttack;
}

SceneId electricAttack(Stage& /*s*/) {
  return SceneId::DefeatCheck;
}

SceneId scaryAttack(Stage& /*s*/) {
  return SceneId::DefeatCheck;
}

SceneId splitsDefeat(Stage& /*s*/) {
  return SceneId::DefeatCheck;
}

SceneId defeatCheck(Stage& s) {
  if (s.game.cleverFlag == 5 || s.game.refusals == 3) {
    return SceneId::End;
  }
  return SceneId::Defeat;
}

SceneId defeat(Stage& /*s*/) {
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
