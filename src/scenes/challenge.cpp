// The master's challenge, the question and the first encounter.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::kFightLead;
using script::kMasterStance;
using script::kNoPicture;

constexpr Frame kAnnouncement = {kFightLead, R"(
                   You have proved yourself a worthy fighter.
                   Now you must meet the ultimate challenge-)",
                                 3};

constexpr std::string_view kMasterName = R"(

                              GRAND MASTER KRADOX!)";

constexpr std::string_view kWarning = R"(

   Beware, for Grand Master Kradox is the ultimate fighter. Centuries of
   honing his technique have made him nearly invincible. He has the
   strength of a thousand men and is deadlier than a million cobras.
   And he knows no fear.
                              YOU HAVE BEEN WARNED!)";

constexpr std::string_view kQuestion = R"(
 Will you fight Grand Master Kradox?
 (a) Yes (b) No (c) Maybe)";

// The hero stands up to the master, and the master thinks better of it. The
// last frame ends on an empty row so that the draw-offer menu stands apart.
// ("-Damn. " ends in a blank in the script; a blank at the end of a row looks
// the same as none, so the art leaves it out.)
constexpr Frame kEncounter[] = {
    {kFightLead, kMasterStance, 1},
    {kFightLead, R"(
         I have no fear of you-  o     ()
                                (1-   <||>
                                 |\    /\)",
     2, kNoPicture, "I have no fear of you"},
    {kFightLead, R"(
                                 o     ()  -Damn.
                                (1)   <||>  Look, I'm too old to die,
                                 |\    /\   how about we call it a draw?
)",
     2, kNoPicture, "Damn. Look, I'm too old to die, how about we call it a draw?"},
};

}  // namespace

// Blocks 14 s without key presses: the screen the player left stays up for
// the first 2 s, then the announcement and the warning, which stay on screen
// for the question below them.
SceneId challenge(Stage& s) {
  s.pause(2);
  s.frame(kAnnouncement);
  s.lines(kMasterName);
  s.pause(1);
  s.lines(kWarning);
  s.pause(8);
  return SceneId::ChallengeQuestion;
}

// Reads one reply without clearing; asking again neither clears nor pauses,
// so the answers pile up below and scroll. "b" alone pauses (1 s).
SceneId challengeQuestion(Stage& s) {
  const std::string& reply = s.prompt(kQuestion, s.game.challengeReply);
  if (reply == "a") {
    return SceneId::Encounter;
  }
  if (reply == "b") {
    s.line("You have angered The Grand Master");
    s.pause(1);
    return SceneId::CowardEnding;
  }
  if (reply == "c") {
    s.line("Awww.... c'mon... purrleeeeeze?");
    return SceneId::ChallengeQuestion;
  }
  s.line("Do not waste time, the Grand Master requires a decision now!");
  return SceneId::ChallengeQuestion;
}

// Blocks 13 s without key presses; leaves the cursor under the last frame,
// where the draw-offer menu goes.
SceneId encounter(Stage& s) {
  s.clear();
  s.line(" You have shown bravery and skill in battle, but I am sure you are");
  s.line(" no match for The Grand Master.");
  // One row, written in two pieces with a pause between them.
  s.inlineText(" Good Luck...");
  s.pause(3);
  s.line(" You'll need it!");
  s.pause(5);
  s.animation("The hero thrusts his arm at Grand Master Kradox, who answers", kEncounter);
  return SceneId::DrawOffer;
}

}  // namespace kradox::scenes
