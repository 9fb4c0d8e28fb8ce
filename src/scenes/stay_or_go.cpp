// Between bouts: stay or go.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId stayOrGo(Stage& s) {
  s.clear();
  s.lead(10);
  const std::string& reply = s.prompt("", s.game.stayReply);
  if (reply == "a") {
    return SceneId::GetReadyBody;
  }
  if (reply == "b") {
    return SceneId::CowardEnding;
  }
  if (reply == "c") {
    s.game.cleverFlag = 5;
    return SceneId::ElectricAttack;
  }
  s.game.refusals += 1;
  return s.game.refusals == 3 ? SceneId::ElectricAttack : SceneId::StayOrGo;
}

}  // namespace kradox::scenes
