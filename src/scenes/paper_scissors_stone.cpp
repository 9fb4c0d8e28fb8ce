// Paper, scissors, stone against the master, and the lesson after a loss.
#include <array>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::kFightLead;
using script::kNoPause;
using script::kPortraitLead;

constexpr Frame kRules = {kPortraitLead, R"(
           =======PAPER, SCISSORS, STONE=======


 Can you handle the pressure?

Remember: Stone beats Scissors
          Scissors beats Paper
          Paper beats Stone
)",
                          kNoPause};

constexpr std::string_view kChoice = R"(
What do you decide?
(a)Paper (b)Scissors (c)Stone)";

constexpr std::string_view kPaper = R"(
 ,-------------.
 |             |
 |             |
 |             |
 |             |
 |_____________|)";

constexpr std::string_view kScissors = R"(
  ____         __
 / __ \       / /
 \_____ \__ / /
  _____> __ <
 / __  /    \ \
 \___/        \_\)";

constexpr std::string_view kStone = R"(
  __________
 / .     ,  \
|,      .    |
| .    ,   . |
|   ,    ,   |
 \__________/)";

// One hand as each side announces it. Only the master's stone has an empty
// row between his choice line and the picture. The listener hears whose hand
// each picture is and what it shows.
struct Hand {
  std::string_view heroChoice;
  std::string_view masterChoice;
  std::string_view picture;
  std::string_view heroShows;
  std::string_view masterShows;
};

constexpr std::array<Hand, 3> kHands = {{
    {" You Chose... Paper", "                            ...Paper!", kPaper,
     "The hero's hand: paper", "The master's hand: paper"},
    {"You Chose... Scissors", "                            ...Scissors", kScissors,
     "The hero's hand: scissors", "The master's hand: scissors"},
    {"You Chose... Stone", "                            ...Stone\n", kStone,
     "The hero's hand: stone", "The master's hand: stone"},
}};

constexpr std::int16_t kWin = 1;
constexpr std::int16_t kLose = 2;
constexpr std::int16_t kTie = 3;

// The result for the hero, by his hand and the master's (paper, scissors,
// stone): stone beats scissors, scissors beat paper, paper beats stone.
constexpr std::int16_t kResult[3][3] = {
    {kTie, kLose, kWin},
    {kWin, kTie, kLose},
    {kLose, kWin, kTie},
};

constexpr std::string_view kResultLine[] = {
    "              YOU WIN!",
    "         Too bad sucker- YOU LOSE!",
    "      Oh my god- It's a draw! Have a rematch!",
};

constexpr Frame kLesson = {kFightLead, R"(

          You have a lot to learn if you want to become great in
                the noble art of paper, scissors, stone.)",
                           3};

}  // namespace

// Reads one hand and blocks 8 s without key presses (3 s after a refused
// reply, which leaves a cleared screen); draws the master's hand only after
// the first 3 s.
SceneId paperScissorsStone(Stage& s) {
  s.frame(kRules);
  const std::string& reply = s.prompt(kChoice, s.game.pssReply);
  if (reply != "a" && reply != "b" && reply != "c") {
    // Refused: no hand is shown and nothing is drawn; the game starts anew.
    s.line("Answer a, b, or c");
    s.pause(3);
    s.clear();
    return SceneId::PaperScissorsStone;
  }
  const auto hero = static_cast<std::size_t>(reply[0] - 'a');
  s.clear();
  s.lead(kPortraitLead);
  s.line(kHands[hero].heroChoice);
  s.line("");
  s.picture(kHands[hero].heroShows, kHands[hero].picture);
  s.line("");
  s.line(" Grand Master Kradox Chose...");
  s.pause(3);

  // The master's hand is drawn only now, after the hero has shown his.
  s.game.outcome = s.draw(3);
  const auto master = static_cast<std::size_t>(s.game.outcome - 1);
  s.lines(kHands[master].masterChoice);
  s.picture(kHands[master].masterShows, kHands[master].picture);
  s.game.pssResult = kResult[hero][master];
  s.pause(2);
  s.line(kResultLine[static_cast<std::size_t>(s.game.pssResult - 1)]);
  s.pause(3);

  if (s.game.pssResult == kWin) {
    return SceneId::MasterLament;
  }
  return s.game.pssResult == kLose ? SceneId::PssLesson : SceneId::PaperScissorsStone;
}

// Clears and blocks 3 s on the lesson.
SceneId pssLesson(Stage& s) {
  s.frame(kLesson);
  return SceneId::SecondChance;
}

}  // namespace kradox::scenes
