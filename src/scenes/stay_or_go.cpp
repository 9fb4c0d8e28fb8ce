// Between bouts: the score, a taunt, and the choice to stay or go home.
#include <array>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

// One taunt for each value of the draw of 7, placed by its own spaces.
constexpr std::array<std::string_view, 7> kTaunts = {
    "Soo...hippy, are you gonna quit, or are you thirsty for more?",
    "Will you stay and fight, or will you run like a...scared person?",
    "The time has come for you to decide - Are you a man or a mouse?",
    "Here's your chance to get out while you still can!",
    "Decide your destiny, punk.",
    " Oi! Bitch! Do you wanna fight again, or are you too scared?",
    " You've got to let me know...should you stay or should you go?",
};

constexpr std::string_view kMenu = " Enter (a) Stay and fight  or (b) Go home and cry";

}  // namespace

// The score line, a freshly drawn taunt and the prompt. Blocks on the reply
// and on the pauses of the answer to it. Its lead leaves loopCounter at 11,
// which the next bout's get-ready flood runs on from.
SceneId stayOrGo(Stage& s) {
  s.clear();
  s.lead(script::kFightLead);
  s.inlineText("  So far you have had ");
  s.number(s.game.wins);
  s.line(" wins.");
  s.line("");
  s.game.outcome = s.draw(static_cast<int>(kTaunts.size()));
  s.line(kTaunts[static_cast<std::size_t>(s.game.outcome - 1)]);
  const std::string& reply = s.prompt(kMenu, s.game.stayReply);

  if (reply == "a") {
    s.line("You are brave....");
    s.pause(1);
    s.line("               .....and stupid. PREPARE TO DIE.");
    s.pause(2);
    return SceneId::GetReadyBody;
  }
  if (reply == "b") {
    return SceneId::CowardEnding;
  }
  if (reply == "c") {
    // Not on the menu, and no refusal: a cheek that is punished at once.
    s.line("Ah, think you're clever ey?");
    s.pause(2);
    s.game.cleverFlag = script::kClever;
    s.line("                        ....we don't like your type here. Prepare to die.");
    s.pause(1);
    return SceneId::ElectricAttack;
  }
  s.game.refusals += 1;
  if (s.game.refusals == script::kLastRefusal) {
    s.line("Right, that is it. YOU WILL DIE! HAHAHAH");
    s.pause(2);
    return SceneId::ElectricAttack;
  }
  s.line("I'm sorry punk, but that is just not an option.  Make your mind up, or die");
  s.pause(2);
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
