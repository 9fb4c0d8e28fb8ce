// The crowd's applause after a win, and the tally of wins.
#include <array>

#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

constexpr int kApplauseLines = 200;

// The applause line at the indent of each value of its draw of 4.
constexpr std::array<std::string_view, 4> kCheers = {
    " Phwoar! Great skills!",
    "                         Phwoar! Great skills!",
    "                                                 Phwoar! Great skills!",
    "                Phwoar! Great skills!",
};

constexpr std::string_view kApplause = "The crowd cheers all over the screen";
constexpr std::string_view kCheer = "Phwoar! Great skills!";

constexpr std::int16_t kPraiseWin = 5;
constexpr std::int16_t kChallengeWin = 10;

}  // namespace

// Pauses 1 s after the knockout before the crowd joins in.
SceneId applauseAfterPause(Stage& s) {
  s.pause(1);
  return SceneId::Applause;
}

// 200 applause lines, each at an indent drawn anew, under whatever the
// finisher left (no clear: they scroll it away), then 4 s to enjoy them.
// They are said as one cheer and its count: the indents are the picture.
SceneId applause(Stage& s) {
  s.repeat(kApplauseLines, [&s] {
    s.game.outcome = s.draw(static_cast<int>(kCheers.size()));
    s.pictureRow(kCheers[static_cast<std::size_t>(s.game.outcome - 1)]);
  });
  s.describe(kApplause);
  s.sayRepeated(kCheer, kApplauseLines);
  s.pause(4);
  return SceneId::WinTally;
}

// Counts the win; the fifth earns the master's praise, the tenth his
// challenge. Shows nothing.
SceneId winTally(Stage& s) {
  s.game.wins += 1;
  if (s.game.wins == kPraiseWin) {
    return SceneId::DoneWell;
  }
  if (s.game.wins == kChallengeWin) {
    return SceneId::Challenge;
  }
  return SceneId::StayOrGo;
}

}  // namespace kradox::scenes
