// The hero's attack at close range: the draw, the block and the six finishers.
// The player only watches here; every scene plays its frames and moves on.
#include <array>
#include <cstdint>
#include <span>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::kFightLead;
using script::kNoPause;
using script::kNoPicture;
using script::kTallLead;

// The flag that turns the challenger's block into his counter attack.
constexpr std::int16_t kCounterAttack = 5;

// What each value of the attack draw leads to; every value weighs the same.
struct Outcome {
  SceneId next;
  bool counterAttack;
};
constexpr std::array<Outcome, 9> kOutcomes = {{
    {SceneId::Knockout, false},
    {SceneId::Blocked, false},
    {SceneId::Blocked, true},
    {SceneId::TearOut, false},
    {SceneId::HastaLaVista, false},
    {SceneId::Projectile, false},
    {SceneId::Whoomph, false},
    {SceneId::Kiss, false},
    {SceneId::Blocked, true},
}};

// The kick meets the challenger's guard.
constexpr Frame kBlock = {kFightLead, R"(
                                  o   O
                                 (1)/[8)
                                 /   / \
                      Oh No! He's blocked!!!(?))",
                          1, "The challenger's guard meets the hero's kick",
                          "Oh No! He's blocked!!!(?)"};

constexpr std::string_view kCounterLine =
    "                               ....and he's counter attacking!";

// The kick that takes the head off. The raised fist of the first six frames is
// the one byte above 127 the game prints, so it stands outside the raw text.
// clang-format off
constexpr Frame kKnockout[] = {
    {kFightLead, R"(
                                  o  _O
                                 )" "\xAA" R"(1)/[8]
                                 /   / \)", 1},
    {kFightLead, R"(
                                  o  _      O
                                 )" "\xAA" R"(1)/[8]
                                 /   / \)", 1},
    {kFightLead, R"(
                                  o
                                 )" "\xAA" R"(1)_[8]    O
                                 /   / \)", 1},
    {kFightLead, R"(
                                  o
                                 )" "\xAA" R"(1)_   [8]
                                 /     / \ O)", 1},
    {kFightLead, R"(
                                  o
                                 )" "\xAA" R"(1)_
                                 /         O _[8]_)", 1},
    {kFightLead, R"(
                                  o          _[8]_
                                 )" "\xAA" R"(1)
                                 / \       O)", 1},
    {kFightLead, R"(
                                  o
                                 (1)         _[8]_
                                 / \       O)", 1},
    {kTallLead, R"(
                                 \o/
                                  1
                                 / \
                                           O _[8]_)", 1},
    {kFightLead, R"(
                                  o
                                 (1)
                                /   \      O _[8]_)", kNoPause},
};
// clang-format on

// The challenger's body is torn out of its outline of arm and legs.
constexpr Frame kTearOut[] = {
    {kFightLead, R"(
                                  o O
                                 (1-8)
                                 / \/\)",
     1},
    {kFightLead, R"(
                                  o O
                                 (18 )
                                 / \\\)",
     1},
    {kFightLead, R"(
                                o   O
                               (18   )
                               / \  \\)",
     1},
    {kFightLead, R"(
                                o/8 O
                               (1    )
                               / \  /\)",
     3},
    {kFightLead, R"(
                                o/8   O
                               (1     )
                               / \  //)",
     1},
    {kFightLead, R"(
                                o/8
                               (1      O
                               / \    ___)",
     1},
};

// The splits, the head butt and the send-off.
constexpr Frame kHastaLaVista[] = {
    {kFightLead, R"(
                                 o  O
                                (1){8]
                                / \/ \)",
     1},
    {kFightLead, R"(
                                    O
                                o  {8]
                              _(1)_/ \)",
     1},
    {kFightLead, R"(
                                    O
                                  o{8]
                              _(1)_/ \)",
     1},
    {kFightLead, R"(
                                    O
                                  o {8]
                              _(1)_/ \)",
     1},
    {kFightLead, R"(
                                    O
                                  o   {8]
                              _(1)_/ \)",
     1},
    {kFightLead, R"(
                                 o
                                (1) O
                                / \/ \ {8])",
     1},
    {kFightLead, R"(
                 Hasta La Vista- o
                                \1)
                                / \/ \ {8]_O_)",
     1, kNoPicture, "Hasta La Vista"},
};

// A shot from the hero's head takes the challenger's off.
constexpr Frame kProjectile[] = {
    {kFightLead, R"(
                                o   O
                               (1) {8]
                               / \ / \)",
     1},
    {kFightLead, R"(
                              o     O
                             (1)   {8]
                             / \   / \)",
     1},
    {kFightLead, R"(
                              o-    O
                             (1)   {8]
                             / \   / \)",
     1},
    {kFightLead, R"(
                               o-   O
                             (1)   {8]
                             / \   / \)",
     1},
    {kFightLead, R"(
                               o -  O
                             (1)   {8]
                             / \   / \)",
     1},
    {kFightLead, R"(
                               o   -*
                             (1)   {8]
                             / \   / \)",
     1},
    {kFightLead, R"(
                               o        -
                             (1)   {8]
                             / \   / \)",
     1},
    {kFightLead, R"(
                               o                -
                             (1)
                             / \  _{8]_)",
     1},
    {kFightLead, R"(
                   Woo-hoo!-  o
                             \1/
                             / \  _{8]_ -D'oh!)",
     4, kNoPicture, "Woo-hoo!\nD'oh!"},
};

// The challenger rises, turns over and shrinks to a baby.
constexpr Frame kWhoomph[] = {
    {kTallLead, R"(
                                   \O/
                         Die! -o   [8]
                              (1)  / \
                              / \)",
     1, kNoPicture, "Die!"},
    {kTallLead, R"(
                                   \ /
                               o   whoomph!
                              (1)  / \
                              / \   O)",
     1, kNoPicture, "whoomph!"},
    {kTallLead, R"(
                                        \o/
                               o        / \
                              (1)
                              / \)",
     1},
    {kFightLead, R"(
                               o
                              (1)       \o/ -Waaaaaaah!
                              / \       / \

                             BABILITY !!!!)",
     1, kNoPicture, "Waaaaaaah!\nBABILITY !!!!"},
};

// The hero's kiss chases the challenger off the screen.
constexpr Frame kKiss[] = {
    {kFightLead, R"(
        Want a kiss, big boy? - o    !
                               -1-  [8]
                               / \  / \

                          FLAMBOYO MODE)",
     2, kNoPicture, "Want a kiss, big boy?\nFLAMBOYO MODE"},
    {kFightLead, R"(
                                o    o - Hellllllllp!!!
                                1=   8=
                                |\   |\)",
     1, kNoPicture, "Hellllllllp!!!"},
    {kFightLead, R"(
                                 o     o
                                 1=    8=
                                /|    /|)",
     1},
    {kFightLead, R"(
                                  o      o
                                  1=     8=
                                  |\     |\)",
     1},
    {kFightLead, R"(
                                  o        o
                                 <1>       8=
                                 / \      /|)",
     1},
    {kFightLead, R"(
       Ooh! He IS a naughty boy-  o          o
                                 <1>         8=
                                 / \         |\)",
     1, kNoPicture, "Ooh! He IS a naughty boy"},
    {kFightLead, R"(
                                  o            o
                                 <1>           8=
                                 / \          /|)",
     kNoPause},
};

}  // namespace

// Pauses 1 s, then draws the result of the attack; prints nothing.
SceneId attackResolution(Stage& s) {
  s.pause(1);
  s.game.counterFlag = 0;
  s.game.outcome = s.draw(static_cast<int>(kOutcomes.size()));
  const Outcome& o = kOutcomes[static_cast<std::size_t>(s.game.outcome - 1)];
  if (o.counterAttack) {
    s.game.counterFlag = kCounterAttack;
  }
  return o.next;
}

// Nine frames, 8 s without keys; the last one stands for the applause's first pause.
SceneId knockout(Stage& s) {
  s.animation("The hero kicks the challenger's head off, then leaps for joy", kKnockout);
  return SceneId::ApplauseAfterPause;
}

// The block, 2 s; the counter-attack line is left on screen for the attack's
// first pause.
SceneId blocked(Stage& s) {
  s.pause(1);
  s.frame(kBlock);
  if (s.game.counterFlag == kCounterAttack) {
    s.line(kCounterLine);
    return SceneId::ScaryAttack;
  }
  return SceneId::NearApproach;
}

// Six frames, 8 s without keys.
SceneId tearOut(Stage& s) {
  s.animation("The hero tears the challenger's body out; head, arm and legs topple", kTearOut);
  return SceneId::Applause;
}

// A second's wait, seven frames, then the scroll-off leaves the screen blank.
SceneId hastaLaVista(Stage& s) {
  s.pause(1);
  s.animation("From the splits the hero head-butts the challenger's body away", kHastaLaVista);
  s.scrollOff();
  return SceneId::Applause;
}

// Nine frames, 12 s without keys, then the scroll-off leaves the screen blank.
SceneId projectile(Stage& s) {
  s.animation("The hero's shot bursts the challenger's head; the body falls", kProjectile);
  s.scrollOff();
  return SceneId::Applause;
}

// Four frames, 4 s without keys.
SceneId whoomph(Stage& s) {
  s.animation("The challenger flips in the air and shrinks into a baby", kWhoomph);
  return SceneId::Applause;
}

// Seven frames, 7 s without keys; the last has no pause, so the applause
// prints straight under it.
SceneId kiss(Stage& s) {
  s.animation("The hero opens his arms; the challenger flees, the hero after him", kKiss);
  return SceneId::Applause;
}

}  // namespace kradox::scenes
