// The master's offer of a draw and the peace ending.
// Until its frames are drawn, each scene only follows its exits.
#include "scenes/scenes.h"

namespace kradox::scenes {

SceneId drawOffer(Stage& /*s*/) {
  return SceneId::DrawOfferReply;
}

SceneId drawOfferReply(Stage& s) {
  s.prompt("", s.game.offerReply);
  return script::choose(
      s.game.offerReply,
      {{"a", SceneId::FaceOff}, {"b", SceneId::AgreeToPeace}, {"c", SceneId::PaperScissorsStone}},
      SceneId::DrawOfferReply);
}

SceneId agreeToPeace(Stage& /*s*/) {
  return SceneId::PeaceEnding;
}

SceneId peaceEnding(Stage& /*s*/) {
  return SceneId::PeaceSpeech;
}

SceneId peaceSpeech(Stage& s) {
  s.waitForKey();
  return SceneId::End;
}

}  // namespace kradox::scenes
