// The applause after a win, and the tally of wins.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId applauseAfterPause(Stage& /*s*/) {
  return SceneId::Applause;
}

SceneId applause(Stage& /*s*/) {
  return SceneId::WinTally;
}

SceneId winTally(Stage& s) {
  s.game.wins += 1;
  if (s.game.wins == 5) {
    return SceneId::DoneWell;
  }
  return s.game.wins == 10 ? SceneId::Challenge : SceneId::StayOrGo;
}

}  // namespace kradox::scenes
