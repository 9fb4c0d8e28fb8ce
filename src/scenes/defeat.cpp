// The challenger's attacks, the defeat check and the defeat screens.
#include <cstdint>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::kFightLead;
using script::kNoPicture;

// Used by both defeat frames in the place where the fight frames have kFightLead, so changing it
// moves both defeat screens together.
constexpr int kDefeatLead = 12;

// The challenger's touch: the hero's head sparks ("*") and ends in goal.
constexpr Frame kElectricAttack[] = {
    {kFightLead, R"(
                                  *  O   -Haha! This'll shock ya!
                                 (1)-8]
                                 / \/ \
                            BZZZZT-BZZZT! Electric attack!)",
     2, kNoPicture, "Haha! This'll shock ya!\nBZZZZT-BZZZT! Electric attack!"},
    {kFightLead, R"(
          Arg! You mother f*cker.-*  O
                                 ~1)-8]
                                 / \/ \)",
     2, kNoPicture, "Arg! You mother f*cker."},
    {kFightLead, R"(
                                       O
                                     *-8]
                                _(1)_ / \)",
     1},
    {kFightLead, R"(
                                       O  - What a buzz!
                                      [8]
                                _(1)_*/ \)",
     2, kNoPicture, "What a buzz!"},
    {kFightLead, R"(
                                       O
                                  *   [8]
                                _(1)_ - \)",
     1},
    {kFightLead, R"(
                                 *     O
                                      [8]
                                _(1)_ / \)",
     1},
    {kFightLead, R"(
                                       O
                                *     [8]
                                _(1)_ / \)",
     1},
    {kFightLead, R"(
                                       O
                                      [8]
                               *_(1)_ / \)",
     1},
    {kFightLead, R"(
                                       O  - GOAL!
                                      [8]
                              * _(1)_ / \)",
     2, kNoPicture, "GOAL!"},
};

// The challenger's head is "@"; his line drags the hero's body apart.
constexpr Frame kScaryAttack[] = {
    {kFightLead, R"(
                                 o    @   - RAA! I'M DEAD SCARY
                                (1)  -8/
                                / \  / \)",
     1, kNoPicture, "RAA! I'M DEAD SCARY"},
    {kFightLead, R"(
                        Oh shit!-o    @
                                =1   -8/
                                /|   / \)",
     1, kNoPicture, "Oh shit!"},
    {kFightLead, R"(
                                o     @ ---
                               =1    -8/
                                |\   / \)",
     1},
    {kFightLead, R"(
                               o      @
                              =1     -8-,____
                              /|     / \    \)",
     1},
    {kFightLead, R"(
                              o       @ - Come Here!
                             =1      -8-,__./
                              |\     / \)",
     1, kNoPicture, "Come Here!"},
    {kFightLead, R"(
                             o        @
                            =1   ___,-8/
                            /|       / \)",
     1},
    {kFightLead, R"(
                       ARG!  o        @
                            =1______,-8-
                             |\      / \)",
     1, kNoPicture, "ARG!"},
    {kFightLead, R"(
                            o         @
                             =1_____,-8-
                            |\       / \)",
     1},
    {kFightLead, R"(
                           o          @
                               =1___,-8-
                           |\        / \)",
     1},
    {kFightLead, R"(
                Whimper!- o           @
                                 =1_,-8-
                          |\         / \)",
     1, kNoPicture, "Whimper!"},
    {kFightLead, R"(
                                      @ -HAHAHAHAH!
                  DAMN.-o            -8-
                     |\           =1-/ \)",
     1, kNoPicture, "HAHAHAHAH!\nDAMN."},
    {kFightLead, R"(
                                      @  -YOU WILL RESCPECT
                                     -8/  MY AUTHORITAAAH!
                     |\ _o_       =1-/ \)",
     2, kNoPicture, "YOU WILL RESCPECT MY AUTHORITAAAH!"},
};

// The hero's splits at close range, kicked in two.
constexpr Frame kSplitsDefeat[] = {
    {kFightLead, R"(
                                     O
                                 \o/[8]
                                 _1_/ \

                               THE SPLITZ!)",
     1, kNoPicture, "THE SPLITZ!"},
    {kFightLead, R"(
                                       O -DIE SCUM!
                                 \o/__[8/
                                 _1_    \)",
     1, kNoPicture, "DIE SCUM!"},
    {kFightLead, R"(
                          ARG!-\o/     O
                                      [8]
                                 _1_  / \)",
     1, kNoPicture, "ARG!"},
    {kFightLead, R"(
                                       O -HA HA!
                              \o/     [8]
                                 _1_  / \)",
     1, kNoPicture, "HA HA!"},
    {kFightLead, R"(
                                       O-DON'T MESS, HIPPI
                                      [8]
                              _o/_1_  / \)",
     1, kNoPicture, "DON'T MESS, HIPPI"},
};

// The first half of a sentence that kAtKradoxFighter finishes. The 2 is the frame's own hold in
// seconds, so the player reads a plain defeat before the punch line arrives.
constexpr Frame kYouLose = {kDefeatLead, "                              YOU LOSE", 2};
// Printed under kYouLose without a new frame, so both halves are on screen together; the empty row
// at its start keeps them apart.
constexpr std::string_view kAtKradoxFighter = R"(

                         ...AT KRADOX FIGHTER?)";
// The art ends on an empty row so that the wink, added later, stands apart from the underline. The
// last field repeats the words without the dashes and the underline, which belong only to the
// drawing.
constexpr Frame kReallyCrap = {kDefeatLead, R"(
                         -YOU MUST BE REALLY CRAP!-
                                      ======
)",
                               2, kNoPicture, "YOU MUST BE REALLY CRAP!"};
// A single row with no line break before it; the empty row above it comes from the end of
// kReallyCrap.
constexpr std::string_view kWink = "                                    ;)";

}  // namespace

// Draws who attacks; prints nothing and does not pause.
SceneId initiative(Stage& s) {
  // A draw of 2 gives 1 or 2, counted from one like the master's hand in paper, scissors, stone.
  // The result is stored in the game state before it is used to choose the scene.
  s.game.initiative = s.draw(2);
  // 1 leads to the electric attack and 2 to the scary one. The choice changes only what is shown:
  // both scenes take 14 s and go on to the same defeat check.
  return s.game.initiative == 1 ? SceneId::ElectricAttack : SceneId::ScaryAttack;
}

// A second's wait and nine frames, 14 s without keys; the last frame stays on
// screen when the defeat check ends the game.
SceneId electricAttack(Stage& s) {
  // Holds whatever the earlier scene left on screen, since initiative prints nothing and the first
  // frame would otherwise replace it at once.
  s.pause(1);
  // The frames carry their own pauses, 2+2+1+2+1+1+1+1+2 = 13 s, which with the second above makes
  // 14. A changed frame time changes the total given for this scene.
  s.animation("A shock fells the hero; his head is kicked to his body's left end", kElectricAttack);
  return SceneId::DefeatCheck;
}

// A second's wait and twelve frames, 14 s without keys.
SceneId scaryAttack(Stage& s) {
  s.pause(1);
  // Eleven frames of 1 s and a last one of 2 s make 13 s, plus the second before them.
  s.animation("The challenger's line catches the fleeing hero and tears him apart", kScaryAttack);
  return SceneId::DefeatCheck;
}

// Five frames, 5 s without keys, with no wait before the first.
SceneId splitsDefeat(Stage& s) {
  // The last frame has only 1 s of its own; when the game goes on, the pause that opens defeat
  // keeps it up for a second more.
  s.animation("The hero does the splits; the challenger kicks his upper half off", kSplitsDefeat);
  return SceneId::DefeatCheck;
}

// Ends the game when a punishment is due, leaving the screen as it is;
// prints nothing and does not pause.
SceneId defeatCheck(Stage& s) {
  // Either condition is enough, and both are exact matches, so a refusal count below the last one
  // lets the game go on. Neither value is changed here or in the attack scenes; they must be set
  // before the fight is lost.
  if (s.game.cleverFlag == script::kClever || s.game.refusals == script::kLastRefusal) {
    // Going straight to the end skips the defeat screens and with them the stay-or-go choice, so a
    // punished player is not offered another round.
    return SceneId::End;
  }
  return SceneId::Defeat;
}

// The two defeat screens, 9 s without keys.
SceneId defeat(Stage& s) {
  // Keeps the final fight frame visible for another second before the first defeat screen takes
  // its place.
  s.pause(1);
  s.frame(kYouLose);
  // Comes after the 2 s hold inside the frame above, so the question appears late, as the second
  // half of the joke.
  s.lines(kAtKradoxFighter);
  // Must stay ahead of the next frame, which replaces the screen; without it the line just printed
  // would vanish unread.
  s.pause(2);
  s.frame(kReallyCrap);
  // Added below the text once that frame's 2 s are over. It goes through picture with a
  // description because the two characters are a drawing, not words to be read out.
  s.picture("A wink", kWink);
  // Last part of the total: 1 + 2 + 2 + 2 + 2 = 9 s, counting the holds inside the two frames.
  s.pause(2);
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
