// The hero's victory over the master and his coronation.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId telekineticVictory(Stage& /*s*/) {
  return SceneId::Coronation;
}

SceneId coronation(Stage& s) {
  s.waitForKey();
  return SceneId::End;
}

SceneId masterLament(Stage& /*s*/) {
  return SceneId::Coronation;
}

}  // namespace kradox::scenes
