// The challenger's attacks, the defeat check and the defeat screens.
#include <cstdint>
#include <span>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::kFightLead;

constexpr int kDefeatLead = 12;

// The challenger's touch: the hero's head sparks ("*") and ends in goal.
constexpr Frame kElectricAttack[] = {
    {kFightLead, R"(
                                  *  O   -Haha! This'll shock ya!
                                 (1)-8]
                                 / \/ \
                            BZZZZT-BZZZT! Electric attack!)",
     2, "The challenger shocks the hero with an outstretched arm and gloats",
     "Haha! This'll shock ya!\nBZZZZT-BZZZT! Electric attack!"},
    {kFightLead, R"(
          Arg! You mother f*cker.-*  O
                                 ~1)-8]
                                 / \/ \)",
     2, "The hero shakes with the shock, his head sparking, and curses", "Arg! You mother f*cker."},
    {kFightLead, R"(
                                       O
                                     *-8]
                                _(1)_ / \)",
     1, "The hero collapses into the splits, his head falling off"},
    {kFightLead, R"(
                                       O  - What a buzz!
                                      [8]
                                _(1)_*/ \)",
     2, "The hero's head lies at the challenger's feet; the challenger gloats", "What a buzz!"},
    {kFightLead, R"(
                                       O
                                  *   [8]
                                _(1)_ - \)",
     1, "The challenger kicks the hero's head up into the air"},
    {kFightLead, R"(
                                 *     O
                                      [8]
                                _(1)_ / \)",
     1, "The head flies over the hero's body"},
    {kFightLead, R"(
                                       O
                                *     [8]
                                _(1)_ / \)",
     1, "The head comes down on the far side of the hero's body"},
    {kFightLead, R"(
                                       O
                                      [8]
                               *_(1)_ / \)",
     1, "The head lands at the far end of the hero's body"},
    {kFightLead, R"(
                                       O  - GOAL!
                                      [8]
                              * _(1)_ / \)",
     2, "The head rolls to a stop; the challenger cheers", "GOAL!"},
};

// The challenger's head is "@"; his line drags the hero's body apart.
constexpr Frame kScaryAttack[] = {
    {kFightLead, R"(
                                 o    @   - RAA! I'M DEAD SCARY
                                (1)  -8/
                                / \  / \)",
     1, "The challenger raises an arm at the hero and roars", "RAA! I'M DEAD SCARY"},
    {kFightLead, R"(
                        Oh shit!-o    @
                                =1   -8/
                                /|   / \)",
     1, "The hero turns to flee and cries out", "Oh shit!"},
    {kFightLead, R"(
                                o     @ ---
                               =1    -8/
                                |\   / \)",
     1, "The hero runs; a line shoots from the challenger's raised hand"},
    {kFightLead, R"(
                               o      @
                              =1     -8-,____
                              /|     / \    \)",
     1, "The challenger's line swings out to the right and down"},
    {kFightLead, R"(
                              o       @ - Come Here!
                             =1      -8-,__./
                              |\     / \)",
     1, "The line curls back; the challenger calls after the hero", "Come Here!"},
    {kFightLead, R"(
                             o        @
                            =1   ___,-8/
                            /|       / \)",
     1, "The line reaches out after the hero"},
    {kFightLead, R"(
                       ARG!  o        @
                            =1______,-8-
                             |\      / \)",
     1, "The line catches the hero's body; the hero cries out", "ARG!"},
    {kFightLead, R"(
                            o         @
                             =1_____,-8-
                            |\       / \)",
     1, "The line pulls the hero's body away from his head and legs"},
    {kFightLead, R"(
                           o          @
                               =1___,-8-
                           |\        / \)",
     1, "The hero's body is pulled further from his head and legs"},
    {kFightLead, R"(
                Whimper!- o           @
                                 =1_,-8-
                          |\         / \)",
     1, "The body is nearly at the challenger; the hero whimpers", "Whimper!"},
    {kFightLead, R"(
                                      @ -HAHAHAHAH!
                  DAMN.-o            -8-
                     |\           =1-/ \)",
     1, "The body lies at the challenger's feet; he laughs and the head curses",
     "HAHAHAHAH!\nDAMN."},
    {kFightLead, R"(
                                      @  -YOU WILL RESCPECT
                                     -8/  MY AUTHORITAAAH!
                     |\ _o_       =1-/ \)",
     2, "The head lies far off; the challenger stands over the body, shouting",
     "YOU WILL RESCPECT MY AUTHORITAAAH!"},
};

// The hero's splits at close range, kicked in two.
constexpr Frame kSplitsDefeat[] = {
    {kFightLead, R"(
                                     O
                                 \o/[8]
                                 _1_/ \

                               THE SPLITZ!)",
     1, "The hero does the splits right in front of the challenger", "THE SPLITZ!"},
    {kFightLead, R"(
                                       O -DIE SCUM!
                                 \o/__[8/
                                 _1_    \)",
     1, "The challenger kicks the hero's upper half and shouts", "DIE SCUM!"},
    {kFightLead, R"(
                          ARG!-\o/     O
                                      [8]
                                 _1_  / \)",
     1, "The hero's upper half flies up, his legs left behind; he cries out", "ARG!"},
    {kFightLead, R"(
                                       O -HA HA!
                              \o/     [8]
                                 _1_  / \)",
     1, "The upper half falls further off; the challenger laughs", "HA HA!"},
    {kFightLead, R"(
                                       O-DON'T MESS, HIPPI
                                      [8]
                              _o/_1_  / \)",
     1, "The upper half lies beside the legs; the challenger sneers", "DON'T MESS, HIPPI"},
};

constexpr Frame kYouLose = {kDefeatLead, "                              YOU LOSE", 2};
constexpr std::string_view kAtKradoxFighter = R"(

                         ...AT KRADOX FIGHTER?)";
constexpr Frame kReallyCrap = {kDefeatLead, R"(
                         -YOU MUST BE REALLY CRAP!-
                                      ======
)",
                               2, "A taunt, underlined", "YOU MUST BE REALLY CRAP!"};
constexpr std::string_view kWink = "                                    ;)";

void play(Stage& s, std::span<const Frame> frames) {
  for (const Frame& f : frames) {
    s.frame(f);
  }
}

}  // namespace

// Draws who attacks; prints nothing and does not pause.
SceneId initiative(Stage& s) {
  s.game.initiative = s.draw(2);
  return s.game.initiative == 1 ? SceneId::ElectricAttack : SceneId::ScaryAttack;
}

// A second's wait and nine frames, 14 s without keys; the last frame stays on
// screen when the defeat check ends the game.
SceneId electricAttack(Stage& s) {
  s.pause(1);
  play(s, kElectricAttack);
  return SceneId::DefeatCheck;
}

// A second's wait and twelve frames, 14 s without keys.
SceneId scaryAttack(Stage& s) {
  s.pause(1);
  play(s, kScaryAttack);
  return SceneId::DefeatCheck;
}

// Five frames, 5 s without keys, with no wait before the first.
SceneId splitsDefeat(Stage& s) {
  play(s, kSplitsDefeat);
  return SceneId::DefeatCheck;
}

// Ends the game when a punishment is due, leaving the screen as it is;
// prints nothing and does not pause.
SceneId defeatCheck(Stage& s) {
  if (s.game.cleverFlag == script::kClever || s.game.refusals == script::kLastRefusal) {
    return SceneId::End;
  }
  return SceneId::Defeat;
}

// The two defeat screens, 9 s without keys.
SceneId defeat(Stage& s) {
  s.pause(1);
  s.frame(kYouLose);
  s.lines(kAtKradoxFighter);
  s.pause(2);
  s.frame(kReallyCrap);
  s.picture("A wink", kWink);
  s.pause(2);
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
