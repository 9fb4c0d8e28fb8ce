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
                          1, "The hero kicks and the challenger blocks it with his guard",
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
                                 /   / \)", 1,
     "Fist raised, the hero kicks high at the challenger's head"},
    {kFightLead, R"(
                                  o  _      O
                                 )" "\xAA" R"(1)/[8]
                                 /   / \)", 1,
     "The challenger's head flies off up and to the right"},
    {kFightLead, R"(
                                  o
                                 )" "\xAA" R"(1)_[8]    O
                                 /   / \)", 1,
     "The hero's leg swings level as the head falls"},
    {kFightLead, R"(
                                  o
                                 )" "\xAA" R"(1)_   [8]
                                 /     / \ O)", 1,
     "The head lands on the ground; the headless body staggers away"},
    {kFightLead, R"(
                                  o
                                 )" "\xAA" R"(1)_
                                 /         O _[8]_)", 1,
     "The headless body falls down beside the head"},
    {kFightLead, R"(
                                  o          _[8]_
                                 )" "\xAA" R"(1)
                                 / \       O)", 1,
     "The hero stands, fist still raised; the headless body springs up"},
    {kFightLead, R"(
                                  o
                                 (1)         _[8]_
                                 / \       O)", 1,
     "The hero lowers his fist; the body drops again"},
    {kTallLead, R"(
                                 \o/
                                  1
                                 / \
                                           O _[8]_)", 1,
     "The hero leaps for joy beside the challenger's body and head"},
    {kFightLead, R"(
                                  o
                                 (1)
                                /   \      O _[8]_)", kNoPause,
     "The hero stands with legs wide apart beside the body and the head"},
};
// clang-format on

// The challenger's body is torn out of its outline of arm and legs.
constexpr Frame kTearOut[] = {
    {kFightLead, R"(
                                  o O
                                 (1-8)
                                 / \/\)",
     1, "The hero seizes the challenger by the body"},
    {kFightLead, R"(
                                  o O
                                 (18 )
                                 / \\\)",
     1, "The hero pulls the challenger's body against his own"},
    {kFightLead, R"(
                                o   O
                               (18   )
                               / \  \\)",
     1, "The hero steps back, tearing the body out of the challenger"},
    {kFightLead, R"(
                                o/8 O
                               (1    )
                               / \  /\)",
     3, "The hero holds the torn-out body up; the rest still stands"},
    {kFightLead, R"(
                                o/8   O
                               (1     )
                               / \  //)",
     1, "The challenger's head, arm and legs topple away"},
    {kFightLead, R"(
                                o/8
                               (1      O
                               / \    ___)",
     1, "The head, arm and legs lie on the ground; the hero holds the body up"},
};

// The splits, the head butt and the send-off.
constexpr Frame kHastaLaVista[] = {
    {kFightLead, R"(
                                 o  O
                                (1){8]
                                / \/ \)",
     1, "The two fighters stand face to face, touching"},
    {kFightLead, R"(
                                    O
                                o  {8]
                              _(1)_/ \)",
     1, "The hero drops into the splits under the challenger"},
    {kFightLead, R"(
                                    O
                                  o{8]
                              _(1)_/ \)",
     1, "The hero head-butts the challenger's body"},
    {kFightLead, R"(
                                    O
                                  o {8]
                              _(1)_/ \)",
     1, "The challenger's body is pushed to the right"},
    {kFightLead, R"(
                                    O
                                  o   {8]
                              _(1)_/ \)",
     1, "The body is knocked away from the challenger's head and legs"},
    {kFightLead, R"(
                                 o
                                (1) O
                                / \/ \ {8])",
     1, "The hero stands up; the challenger's body lies on the ground"},
    {kFightLead, R"(
                 Hasta La Vista- o
                                \1)
                                / \/ \ {8]_O_)",
     1, "The hero raises an arm over the fallen challenger and speaks", "Hasta La Vista"},
};

// A shot from the hero's head takes the challenger's off.
constexpr Frame kProjectile[] = {
    {kFightLead, R"(
                                o   O
                               (1) {8]
                               / \ / \)",
     1, "The two fighters stand face to face, close"},
    {kFightLead, R"(
                              o     O
                             (1)   {8]
                             / \   / \)",
     1, "The hero steps back"},
    {kFightLead, R"(
                              o-    O
                             (1)   {8]
                             / \   / \)",
     1, "A shot appears beside the hero's head"},
    {kFightLead, R"(
                               o-   O
                             (1)   {8]
                             / \   / \)",
     1, "The hero leans forward, the shot at his head"},
    {kFightLead, R"(
                               o -  O
                             (1)   {8]
                             / \   / \)",
     1, "The shot flies across the gap"},
    {kFightLead, R"(
                               o   -*
                             (1)   {8]
                             / \   / \)",
     1, "The shot strikes the challenger's head, which bursts"},
    {kFightLead, R"(
                               o        -
                             (1)   {8]
                             / \   / \)",
     1, "The shot flies on; the challenger's head is gone"},
    {kFightLead, R"(
                               o                -
                             (1)
                             / \  _{8]_)",
     1, "The shot flies away; the headless body falls to the ground"},
    {kFightLead, R"(
                   Woo-hoo!-  o
                             \1/
                             / \  _{8]_ -D'oh!)",
     4, "The hero raises both arms and cheers; the fallen challenger groans", "Woo-hoo!\nD'oh!"},
};

// The challenger rises, turns over and shrinks to a baby.
constexpr Frame kWhoomph[] = {
    {kTallLead, R"(
                                   \O/
                         Die! -o   [8]
                              (1)  / \
                              / \)",
     1, "The challenger rises above the hero, arms raised; the hero shouts", "Die!"},
    {kTallLead, R"(
                                   \ /
                               o   whoomph!
                              (1)  / \
                              / \   O)",
     1, "The challenger turns upside down in the air", "whoomph!"},
    {kTallLead, R"(
                                        \o/
                               o        / \
                              (1)
                              / \)",
     1, "The challenger has shrunk to a small figure, high on the right"},
    {kFightLead, R"(
                               o
                              (1)       \o/ -Waaaaaaah!
                              / \       / \

                             BABILITY !!!!)",
     1, "The challenger, now a baby, stands beside the hero and wails",
     "Waaaaaaah!\nBABILITY !!!!"},
};

// The hero's kiss chases the challenger off the screen.
constexpr Frame kKiss[] = {
    {kFightLead, R"(
        Want a kiss, big boy? - o    !
                               -1-  [8]
                               / \  / \

                          FLAMBOYO MODE)",
     2, "The hero opens his arms to the shocked challenger and speaks",
     "Want a kiss, big boy?\nFLAMBOYO MODE"},
    {kFightLead, R"(
                                o    o - Hellllllllp!!!
                                1=   8=
                                |\   |\)",
     1, "The challenger flees to the right crying out, the hero after him", "Hellllllllp!!!"},
    {kFightLead, R"(
                                 o     o
                                 1=    8=
                                /|    /|)",
     1, "The hero chases the challenger to the right"},
    {kFightLead, R"(
                                  o      o
                                  1=     8=
                                  |\     |\)",
     1, "The chase goes on to the right"},
    {kFightLead, R"(
                                  o        o
                                 <1>       8=
                                 / \      /|)",
     1, "The hero stops and opens his arms; the challenger runs on"},
    {kFightLead, R"(
       Ooh! He IS a naughty boy-  o          o
                                 <1>         8=
                                 / \         |\)",
     1, "The hero calls after the fleeing challenger", "Ooh! He IS a naughty boy"},
    {kFightLead, R"(
                                  o            o
                                 <1>           8=
                                 / \          /|)",
     kNoPause, "The challenger runs on; the hero stands with open arms"},
};

void play(Stage& s, std::span<const Frame> frames) {
  for (const Frame& f : frames) {
    s.frame(f);
  }
}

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
  play(s, kKnockout);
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
  play(s, kTearOut);
  return SceneId::Applause;
}

// A second's wait, seven frames, then the scroll-off leaves the screen blank.
SceneId hastaLaVista(Stage& s) {
  s.pause(1);
  play(s, kHastaLaVista);
  s.scrollOff();
  return SceneId::Applause;
}

// Nine frames, 12 s without keys, then the scroll-off leaves the screen blank.
SceneId projectile(Stage& s) {
  play(s, kProjectile);
  s.scrollOff();
  return SceneId::Applause;
}

// Four frames, 4 s without keys.
SceneId whoomph(Stage& s) {
  play(s, kWhoomph);
  return SceneId::Applause;
}

// Seven frames, 7 s without keys; the last has no pause, so the applause
// prints straight under it.
SceneId kiss(Stage& s) {
  play(s, kKiss);
  return SceneId::Applause;
}

}  // namespace kradox::scenes
