// The opening: the welcome flood, the title, the name and the get-ready flood.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {
constexpr std::string_view kMasterName = "Grand Master Kradox";
constexpr std::string_view kSecretName = "Brudle";
// Five copies fill 75 columns and a sixth never fits behind them, so the
// hundred copies stand in the top 20 rows without scrolling.
constexpr std::string_view kWelcome = "WELCOME PEOPLE ";
constexpr int kWelcomeCopies = 100;
constexpr std::string_view kBattleCry = " Get ready to fight!    ";
constexpr int kGetReadyLimit = 700;
}  // namespace

// The welcome flood, the title with its beeps and pauses, and the name prompt.
// Blocks on the pauses and the reply; the name picks one of three roads.
SceneId welcome(Stage& s) {
  s.clear();
  s.flood({kWelcome}, kWelcomeCopies);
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
    // The name prompt stays up: the challenge opens with a pause of its own.
    return SceneId::Challenge;
  }
  return SceneId::GetReady;
}

// Starts the first bout's get-ready flood from the beginning of its count.
SceneId getReady(Stage& s) {
  s.game.loopCounter = 1;
  return SceneId::GetReadyBody;
}

// The get-ready flood, run on from wherever loopCounter stands: 700 copies
// after GetReady, 690 after the stay-or-go screen (whose lead leaves 11).
// Prints under the cursor without a clear and scrolls; never blocks.
SceneId getReadyBody(Stage& s) {
  s.floodOn({s.game.playerName, kBattleCry}, kGetReadyLimit);
  return SceneId::StepBack;
}

}  // namespace kradox::scenes
