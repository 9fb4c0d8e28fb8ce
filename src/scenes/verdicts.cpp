// The master's verdicts: the coward sent home, and the praise at five wins.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Heading;

constexpr std::string_view kCoward = R"(
                 _______________
                /               \
               |   \\==   ==//   |
               |   ( o ) ( o )   |
               |        O        |
               |     _______     |  - You're nothing but a pathetic
               |    /       \    |    coward. Go home to your mum.
               |    \_______/    |
                \_______________/
                    |       |)";

constexpr std::string_view kPraise = R"(
                 _______________
                /               \
               |    ===   ===    |
               |   ( o ) ( o )   |
               |        O        |  - You have done well, some day maybe
               |                 |    you will be worthy enough to fight
               |    /\_____/\    |    me. Until then, good luck in
               |    \_______/    |    inflicting many cruel and brutal
                \_______________/     deaths on innocent victims.
                    |       |)";

}  // namespace

// The coward portrait, then a wait for a key; the game ends with the
// portrait left on the screen.
SceneId cowardEnding(Stage& s) {
  s.portrait(Heading::Says, kCoward,
             "Grand Master Kradox scowls with angry brows, his mouth wide open");
  s.line("Press any key to go home to you mum.");
  s.waitForKey();
  return SceneId::End;
}

// The praise at the fifth win, then a wait for a key. The key stays queued
// and starts the stay-or-go reply that follows.
SceneId doneWell(Stage& s) {
  s.portrait(Heading::Says, kPraise, "Grand Master Kradox smiles calmly, his brows level");
  s.line("Press any key to continue inflicting brutal deaths...");
  s.waitForKey();
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
