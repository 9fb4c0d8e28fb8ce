// The face-off with the master, the plea, the headbutt and the second chance.
#include <string>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::Heading;
using script::kFightLead;
using script::kNoPause;
using script::kNoPicture;

constexpr Frame kFaceOff = {kFightLead, R"(
                                  o   ()   -Fine.I'll kill you then.
                                 (1) <||>
                                 / \  /\)",
                            kNoPause,
                            "Grand Master Kradox, face to face with the hero, accepts the fight",
                            "Fine.I'll kill you then."};

constexpr std::string_view kFaceOffMenu = R"(
You are face to face with The Grand Master Kradox.
Do you (a) attack (b) plead for mercy (c) wait)";

constexpr Frame kHeadbutt[] = {
    {kFightLead, R"(
                                 o   (=)  -Sonic headbutt!
                                (1)  <||>
                                / \   /\)",
     2, kNoPicture, "Sonic headbutt!"},
    {kFightLead, R"(
                           Arg!- o (= .)
                                /1-  ~||>
                                 |\   /\)",
     2, kNoPicture, "Arg!"},
    {kFightLead, R"(
                                *(=   ()
                                -1-  <||>
                                 \\   /\)",
     2},
    {kFightLead, R"(
                    Aiieeeee!- &      ()
                    It burns! ~@1^   <||>
                                \\    /\)",
     2, kNoPicture, "Aiieeeee! It burns!"},
    {kFightLead, R"(
                                       ()  -Don't mess wit' the best,
                               ,.     /||>  'cos the best don't mess.
                              _&#@_    /\)",
     4, kNoPicture, "Don't mess wit' the best, 'cos the best don't mess."},
};

constexpr std::string_view kSecondChance = R"(
  You have failed at the final hurdle.  Perhaps you deserve a
  second chance...
                ...yeah why not.

 Do you want to continue? (a) Yes (b) No)";

constexpr std::string_view kWiseWords = R"(
                 _______________
                /               \
               |    ===   ===    |
               |   ( o ) ( o )   |
               |        O        | -You have failed this time, but if you
               |                 |  remember these wise words you will
               |    _________    |  always have a chance:
               |    \_______/    |  ''If at first you don't succeed in
                \_______________/     battle, wait for your bones to knit
                    |       |         and try, try again.'')";

constexpr Frame kPleaBegs = {kFightLead, R"(
                   No! Please,-   o   ()
                  please don't   (1) <||>
                  kill me!       / \  /\)",
                             2, "The hero before Grand Master Kradox",
                             "No! Please, please don't kill me!"};

constexpr Frame kPleaWhyPity = {kFightLead, R"(
                                  o   ()  -Why should I have pity
                                 (1) ~||>  on a weakling like you?
                                 / \  /\)",
                                1, "Grand Master Kradox sneers",
                                "Why should I have pity on a weakling like you?"};

// The answer screen draws the master seven columns left of his usual place,
// so that the longest answer still fits on the mouth row.
constexpr std::string_view kAnswerBrowToNose = R"(
          _______________
         /               \
        |   ====   ====   |
        |   ( o ) ( o )   |
        |        O        |)";
constexpr std::string_view kAnswerRowPrefix = "        |     _______     |  ";
constexpr std::string_view kAnswerOpenMouthToNeck = R"(
        |    /       \    |
        |    \_______/    |
         \_______________/
             |       |)";

struct PleaAnswer {
  std::string_view letter;
  std::string_view option;
  std::string_view answer;
  SceneId next;
};

constexpr PleaAnswer kPleas[] = {
    {"a", "(a) Because I'm a nice guy.", "- Nice? You've already killed over ten people!",
     SceneId::Headbutt},
    {"b", "(b) Because I'm the best paper, scissors, stone player ever!", "- Right- Prove it then!",
     SceneId::PaperScissorsStone},
    {"c", "(c) Because.", "- Shut up and die!", SceneId::Headbutt},
    {"d", "(d) Because you're my dad.", "- You're lying 'cos I'm a vir...damn-YOU WILL DIE",
     SceneId::Headbutt},
    {"e", "(e) Because killing is bad and we should all live in peace and harmony.",
     "- Yeah you're right. Peace and love are cool!", SceneId::PeaceEnding},
    {"f", "(f) Because my mum will kick your head in otherwise.",
     "- Hahahahahahahaha! You really ARE pathetic", SceneId::Headbutt},
    {"g", "(g) Wibble Wubble.", "- Wibble Wubble? You clearly don't deserve to live",
     SceneId::PeaceSpeech},
    {"h", "(h) Because I'm too young to die", "- You're never too young to die!",
     SceneId::Headbutt},
    {"i", "(i) Waah! Don't hurt me please! Please please!", "- Okay. Bye!",
     SceneId::WiseWordsEnding},
};
constexpr PleaAnswer kNonsense = {"", "", "- Make sense goddammit!", SceneId::PaperScissorsStone};

// The first plea whose letter is the reply; a reply that is no letter of
// the list is nonsense to the master.
const PleaAnswer& answerTo(std::string_view reply) {
  for (const PleaAnswer& p : kPleas) {
    if (reply == p.letter) {
      return p;
    }
  }
  return kNonsense;
}

}  // namespace

// The master accepts the fight. Blocks for the reply; hesitating (anything
// but "a" or "b") costs 3 s and a headbutt.
SceneId faceOff(Stage& s) {
  s.frame(kFaceOff);
  const std::string& reply = s.prompt(kFaceOffMenu, s.game.faceOffReply);
  if (reply == "a") {
    return SceneId::TelekineticVictory;
  }
  if (reply == "b") {
    return SceneId::Plea;
  }
  s.line("              You must be quicker than that to defeat the Grand Master!");
  s.pause(3);
  return SceneId::Headbutt;
}

// Five timed frames (12 s without key presses); the hero always loses.
SceneId headbutt(Stage& s) {
  s.animation("Grand Master Kradox head-butts the hero, who bursts into flames", kHeadbutt);
  return SceneId::SecondChance;
}

// Prints the offer and its question; the reply is read by the next scene.
SceneId secondChance(Stage& s) {
  s.clear();
  s.lead(script::kPortraitLead);
  s.lines(kSecondChance);
  return SceneId::SecondChanceReply;
}

// Reads the continue reply under whatever the screen holds; a reply it does
// not know asks again below its complaint, without the question or a clear.
SceneId secondChanceReply(Stage& s) {
  const std::string& reply = s.prompt("", s.game.continueReply);
  if (reply == "b") {
    return SceneId::WiseWordsEnding;
  }
  if (reply == "a") {
    return SceneId::Challenge;
  }
  if (reply == "a or b") {
    // No pause: the coward portrait clears this line at once.
    s.line("You sad, sad bastard!");
    return SceneId::CowardEnding;
  }
  s.line("       Just reply a or b!");
  return SceneId::SecondChanceReply;
}

// The parting advice; waits for a key without asking for one, then the game
// is over.
SceneId wiseWordsEnding(Stage& s) {
  s.portrait(Heading::Says, kWiseWords, "Grand Master Kradox smiles gently, his brows level");
  s.waitForKey();
  return SceneId::End;
}

// The hero begs, picks one of nine pleas, and the master's answer (shown
// 5 s) decides the road. Blocks for the reply; leaves the screen cleared.
SceneId plea(Stage& s) {
  s.frame(kPleaBegs);
  s.frame(kPleaWhyPity);
  s.line("What do you reply?");
  for (const PleaAnswer& p : kPleas) {
    s.line(p.option);
  }
  const PleaAnswer& answer = answerTo(s.prompt("", s.game.pleaReply));

  // One panel, so that the answer is said as the master's speech.
  const std::string panel = std::string(kAnswerBrowToNose) + "\n" + std::string(kAnswerRowPrefix) +
                            std::string(answer.answer) + std::string(kAnswerOpenMouthToNeck);
  s.portrait(Heading::Replies, panel, "Grand Master Kradox answers, his mouth wide open");
  s.pause(5);
  s.clear();
  return answer.next;
}

}  // namespace kradox::scenes
