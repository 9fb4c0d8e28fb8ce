// The hero's attack at close range: the draw, the block and the finishers.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId attackResolution(Stage& s) {
  s.game.counterFlag = 0;
  s.game.outcome = s.draw(9);
  if (s.game.outcome == 3 || s.game.outcome == 9) {
    s.game.counterFlag = 5;
  }
  switch (s.game.outcome) {
    case 1:
      return SceneId::Knockout;
    case 4:
      return SceneId::TearOut;
    case 5:
      return SceneId::HastaLaVista;
    case 6:
      return SceneId::Projectile;
    case 7:
      return SceneId::Whoomph;
    case 8:
      return SceneId::Kiss;
    default:
      return SceneId::Blocked;
  }
}

SceneId knockout(Stage& /*s*/) {
  return SceneId::ApplauseAfterPause;
}

SceneId blocked(Stage& s) {
  return s.game.counterFlag == 5 ? SceneId::ScaryAttack : SceneId::NearApproach;
}

SceneId tearOut(Stage& /*s*/) {
  return SceneId::Applause;
}

SceneId hastaLaVista(Stage& /*s*/) {
  return SceneId::Applause;
}

SceneId projectile(Stage& /*s*/) {
  return SceneId::Applause;
}

SceneId whoomph(Stage& /*s*/) {
  return SceneId::Applause;
}

SceneId kiss(Stage& /*s*/) {
  return SceneId::Applause;
}

}  // namespace kradox::scenes
