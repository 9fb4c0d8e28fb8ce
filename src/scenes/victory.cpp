// The hero's victory over the master, the master's laments and the
// coronation with the credits.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::Heading;
using script::kFightLead;
using script::kNoPause;
using script::kNoPicture;

// The mind attack; the last frame, which names the hero, is played apart.
constexpr Frame kTelekinesis[] = {
    {kFightLead, script::kMasterStance, 1},
    {kFightLead, R"(
               Yoga Meditation-  o     ()
           Telekenetic Attack!  -1-   <||>
                                -'-    /\)",
     2, kNoPicture, "Yoga Meditation\nTelekenetic Attack!"},
    {kFightLead, R"(
                           OMM-  o     ()
                                -1-   <||>
                                -'-    /\)",
     2, kNoPicture, "OMM"},
    {kFightLead, R"(
                                 o    (**)   -Aaaargh! My head!
                                -1-   -||-
                                -'-    /\)",
     2, kNoPicture, "Aaaargh! My head!"},
    {kFightLead, R"(
                                 o     **
                                -1-   -**-
                                -'-    /\)",
     1},
    {kFightLead, R"(
                                 o     **
                                -1-   ****
                                -'-    /\)",
     1},
    {kFightLead, R"(
                                 o
                                -1-    **
                                -'-   ****)",
     2},
};

constexpr Frame kChampionSpeaks = {
    kFightLead, R"(
      Your days are over, now I-  o
      am the champion!           <1\)",
    kNoPause, "The hero gloats over the master's remains; the master curses him",
    "Your days are over, now I am the champion!"};
// The master's last words run on into the hero's name. The frame's picture
// says what the row's start shows; only the words are said.
constexpr std::string_view kRemains = "                                 /|  ** -";
constexpr std::string_view kDamnYou = "Damn you ";
constexpr int kChampionSpeaksPause = 5;

constexpr int kLamentPause = 8;
struct Lament {
  std::string_view panel;
  std::string_view description;
};
constexpr Lament kLaments[] = {
    {R"(
                 _______________
                /               \
               |   //==   ==\\   |
               |   (,o ) ( o,)   |
               |    ,   O   ,    |
               |    ,_______,    |  - Sob! You beat me fair and square.
               |    / _____ \    |    I'm only an old man now, with
               |    \/     \/    |    nothing left to live for. Waaah!
                \_______________/
                    |       |)",
     "Grand Master Kradox weeps"},
    {R"(
                 _______________
                /               \
               |   ====   ====   |
               |   ( o ) ( o )   |
               |        O        |
               |     _______     |  - ...nothing to live for except my health,
               |    |_______|    |    my thousands of adoring fans, my gigantic
               |                 |    house in Hawaii and my millions of pounds
                \_______________/     in secret offshore bank accounts.
                    |       |)",
     "Grand Master Kradox recovers, his brows level and his mouth closed"},
    {R"(
                 _______________
                /               \
               |  //===   ===\\  |
               |   ( o ) ( o )   |
               |        O        |
               |   __       __   |  -Oh well, I'm sure I'll cope somehow!
               |   | \_____/ |   |
               |    \_______/    |
                \_______________/
                    |       |)",
     "Grand Master Kradox grins"},
};

constexpr std::string_view kCongratulation = R"(
          Congratulations! You are now the official Grand Master
          and you will go down in history as one of the Kradox
          Masters who defeated all in battle. As a reward for your
          bravery you now have the right to wear pyjamas wherever
          you go, and to fight the world's fighting elite until one
          of them finally beats you.

          Press space to enjoy your life as champion (while it lasts)!)";

constexpr Frame kChampion[] = {
    {kFightLead, R"(
                                  o
                                 (1)
                                 / \)",
     3, "The hero stands alone, the new champion"},
    {kFightLead, R"(
                       Woo Hoo!- \o/
                                  1
                                 / \)",
     4, "The hero cheers with his arms raised", "Woo Hoo!"},
};
constexpr std::string_view kChampionIndent = "                   ";
constexpr std::string_view kChampionTitle = " Kradox Fighter Champion";

constexpr std::string_view kTheEnd = "                            THE END.";
constexpr int kTheEndPause = 5;
constexpr int kCreditPause = 3;
constexpr std::string_view kCredits[] = {
    " Programmed by Rupert Ashgrove and Neil Tandy",
    " Play-tested by Owen Pritchard, Samir Lal and Kev Boddington",
    " Greetz and thanx to all others who helped to create this game :)",
};
constexpr std::string_view kGoAway = "                           That's all Folks. Go away.";

}  // namespace

// Eight timed frames (16 s without key presses), the last naming the hero;
// always runs on into the coronation.
SceneId telekineticVictory(Stage& s) {
  s.animation("The hero meditates; his mind attack breaks the master into rubble", kTelekinesis);
  s.frame(kChampionSpeaks);
  // Pieces, not one row: a long name moves to the next row by itself.
  s.pictureInline(kRemains);
  s.inlineText(kDamnYou);
  s.line(s.game.playerName);
  s.pause(kChampionSpeaksPause);
  return SceneId::Coronation;
}

// The won game stays on screen 5 s more, then three portraits of 8 s each.
SceneId masterLament(Stage& s) {
  s.pause(5);
  for (const Lament& lament : kLaments) {
    s.portrait(Heading::None, lament.panel, lament.description);
    s.pause(kLamentPause);
  }
  return SceneId::Coronation;
}

// Blocks on two waits for any key (after the congratulation and after the
// credits); then the game is over.
SceneId coronation(Stage& s) {
  s.clear();
  s.lead(kFightLead);
  s.lines(kCongratulation);
  s.waitForKey();

  for (const Frame& f : kChampion) {
    // The champion line follows the picture before the frame's pause.
    s.frame({f.lead, f.art, kNoPause, f.picture, f.said});
    s.line("");
    // Pieces, not one row: a long name pushes the title to the next row.
    s.inlineText(kChampionIndent);
    s.inlineText(s.game.playerName);
    s.line(kChampionTitle);
    s.pause(f.pause);
  }

  s.clear();
  s.lead(kFightLead);
  s.line(kTheEnd);
  s.pause(kTheEndPause);
  for (const std::string_view credit : kCredits) {
    s.line("");
    s.line(credit);
    s.pause(kCreditPause);
  }
  s.line("");
  s.line(kGoAway);
  s.waitForKey();
  return SceneId::End;
}

}  // namespace kradox::scenes
