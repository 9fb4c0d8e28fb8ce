// The opening: the welcome flood, the title, the name and the get-ready flood.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {
constexpr std::string_view kMasterName = "Grand Master Kradox";
constexpr std::string_view kSecretName = "Brudle";
constexpr int kGetReadyLimit = 700;
}  // namespace

SceneId welcome(Stage& s) {
  s.clear();
  s.flood({"WELCOME PEOPLE "}, 100);
  s.pause(1);
  s.clear();
  s.beep();
  s.line("This is a great arcade simulation");
  s.pause(1);
  s.line("Of..............................");
  s.pause(1);
  s.beep();
  s.pause(1);
  s.beep();
  s.pause(1);
  s.beep();
  s.line("                              Kradox Fighter!");
  s.game.counterFlag = 0;
  s.pause(1);
  const std::string& name = s.prompt("WHAT IS YOUR NAME STRANGER?", s.game.playerName);
  if (name == kMasterName) {
    s.line("Do not even DARE to impersonate the Grand Master, weakling");
    s.pause(2);
    return SceneId::CowardEnding;
  }
  if (name == kSecretName) {
    return SceneId::Challenge;
  }
  return SceneId::GetReady;
}

SceneId getReady(Stage& s) {
  s.game.loopCounter = 1;
  return SceneId::GetReadyBody;
}

SceneId getReadyBody(Stage& s) {
  s.floodOn({s.game.playerName, " Get ready to fight!    "}, kGetReadyLimit);
  return SceneId::StepBack;
}

}  // namespace kradox::scenes
