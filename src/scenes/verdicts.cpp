// The master's verdicts: the coward ending and the praise at five wins.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId cowardEnding(Stage& s) {
  s.waitForKey();
  return SceneId::End;
}

SceneId doneWell(Stage& s) {
  s.waitForKey();
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
