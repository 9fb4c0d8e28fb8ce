// The master's verdicts: the coward screen from each of its roads, and the
// praise at the fifth win with the key that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scene_runs.h"
#include "support/screen_checks.h"

namespace kradox::testing {
namespace {

using script::Ending;

const std::string kHeading = "    Grand Master Kradox says...";

// The coward portrait exactly as the master's face is quoted, row by row.
const std::string kCowardScreen = screenOf({
    {6, kHeading},
    {9, at(17, "_______________")},
    {10, at(16, "/               \\")},
    {11, at(15, "|   \\\\==   ==//   |")},
    {12, at(15, "|   ( o ) ( o )   |")},
    {13, at(15, "|        O        |")},
    {14, at(15, "|     _______     |") + "  - You're nothing but a pathetic"},
    {15, at(15, "|    /       \\    |") + "    coward. Go home to your mum."},
    {16, at(15, "|    \\_______/    |")},
    {17, at(16, "\\_______________/")},
    {18, at(20, "|       |")},
    {19, "Press any key to go home to you mum."},
});

TEST(Verdicts, CowardScreenShowsTheQuotedPortraitThenWaitsAndEnds) {
  SceneBench b;
  b.recordBlocks();
  b.stage.line("whatever stood there before");
  b.platform.answer("x");
  EXPECT_EQ(b.run(scenes::cowardEnding), SceneId::End);
  ASSERT_EQ(b.blocks.size(), 2u);
  EXPECT_TRUE(b.blocks[0].timed);  // the heading's 2 s
  EXPECT_EQ(b.blocks[0].text, screenOf({{6, kHeading}}));
  EXPECT_TRUE(lastedPause(b.blocks[0].at, b.blocks[1].at, 2));
  EXPECT_FALSE(b.blocks[1].timed);  // the wait for a key
  EXPECT_EQ(b.blocks[1].text, kCowardScreen);
  EXPECT_EQ(b.console.screen().row, 20);
}

// Every road home ends the game on the same screen, whatever came before.
TEST(Verdicts, EveryRoadHomeEndsOnTheCowardScreen) {
  const struct {
    const char* road;
    void (*answers)(Game&);
    SceneId before;
  } cases[] = {
      {"the master's name", [](Game& g) { g.answer("Grand Master Kradox\n"); }, SceneId::Welcome},
      {"b at stay or go",
       [](Game& g) {
         g.answer("Zed\n");
         bouts::loseBout(g);
         bouts::stayOrGoReply(g, "b", 7);
       },
       SceneId::StayOrGo},
      {"b at the challenge", [](Game& g) { g.answer("Brudle\n").answer("b\n"); },
       SceneId::ChallengeQuestion},
      {"a or b at the second chance",
       [](Game& g) {
         // Fight, wait at the face-off and take the headbutt, then the cheek.
         g.answer("Brudle\n").answer("a\n").answer("a\n").answer("c\n").answer("a or b\n");
       },
       SceneId::SecondChanceReply},
  };
  for (const auto& c : cases) {
    Game g;
    std::vector<SceneBlock> blocks;
    tagBlocks(g, blocks);
    c.answers(g);
    g.answer("k");  // the key that sends him home
    EXPECT_EQ(g.play(), Ending::Scene) << c.road;
    ASSERT_GE(g.road.size(), 2u);
    EXPECT_EQ(g.road.back(), SceneId::CowardEnding) << c.road;
    EXPECT_EQ(g.road[g.road.size() - 2], c.before) << c.road;
    EXPECT_EQ(std::count(g.road.begin(), g.road.end(), SceneId::CowardEnding), 1) << c.road;
    EXPECT_TRUE(g.platform.finished());
    EXPECT_EQ(g.platform.text(), kCowardScreen) << c.road;
    const auto atCoward = blocksIn(blocks, SceneId::CowardEnding);
    ASSERT_EQ(atCoward.size(), 2u) << c.road;
    EXPECT_EQ(atCoward[1].text, kCowardScreen) << c.road;
    EXPECT_EQ(g.platform.pendingAnswers(), 0u) << c.road;
  }
}

const std::string kPraiseScreen = screenOf({
    {6, kHeading},
    {9, at(17, "_______________")},
    {10, at(16, "/               \\")},
    {11, at(15, "|    ===   ===    |")},
    {12, at(15, "|   ( o ) ( o )   |")},
    {13, at(15, "|        O        |") + "  - You have done well, some day maybe"},
    {14, at(15, "|                 |") + "    you will be worthy enough to fight"},
    {15, at(15, "|    /\\_____/\\    |") + "    me. Until then, good luck in"},
    {16, at(15, "|    \\_______/    |") + "    inflicting many cruel and brutal"},
    {17, at(16, "\\_______________/") + "     deaths on innocent victims."},
    {18, at(20, "|       |")},
    {19, "Press any key to continue inflicting brutal deaths..."},
});

TEST(Verdicts, PraiseShowsItsPortraitWithTheSpeechInsideColumn72) {
  SceneBench b;
  b.recordBlocks();
  b.platform.answer("q");
  EXPECT_EQ(b.run(scenes::doneWell), SceneId::StayOrGo);
  ASSERT_EQ(b.blocks.size(), 2u);
  EXPECT_TRUE(lastedPause(b.blocks[0].at, b.blocks[1].at, 2));
  EXPECT_EQ(b.blocks[1].text, kPraiseScreen);
  for (int r = 13; r <= 17; ++r) {
    const std::string row = b.row(r);
    EXPECT_EQ(row.find_last_not_of(' ') < 72, true) << "row " << r;
    EXPECT_EQ(row.find_first_not_of(' ', 34), r == 13 ? 36u : 38u) << "row " << r;
  }
  EXPECT_EQ(b.console.queuedKeys(), 1u);  // the key that ended the wait stays
}

// Five wins in a row; `praiseKey` is what the player presses at the praise.
Game& fiveWins(Game& g, const char* praiseKey) {
  g.answer("Zed\n");
  for (int i = 0; i < 5; ++i) {
    bouts::winBout(g);
    if (i < 4) {
      bouts::stayOrGoReply(g, "a");
    }
  }
  g.answer(praiseKey);
  return g;
}

TEST(Verdicts, FifthWinShowsThePraiseAndItsKeyStartsTheStayOrGoReply) {
  // "a" ends the praise and is the first letter of the reply: Enter stays.
  Game stay;
  std::vector<SceneBlock> blocks;
  tagBlocks(stay, blocks);
  fiveWins(stay, "a");
  stay.rig(2, 7).answer("\n");
  stay.play();
  const auto it = std::find(stay.road.begin(), stay.road.end(), SceneId::DoneWell);
  ASSERT_NE(it, stay.road.end());
  EXPECT_EQ(*(it - 1), SceneId::WinTally);
  EXPECT_EQ(*(it + 1), SceneId::StayOrGo);
  EXPECT_EQ(*(it + 2), SceneId::GetReadyBody);
  EXPECT_EQ(stay.runner.state().stayReply, "a");
  const auto atPraise = blocksIn(blocks, SceneId::DoneWell);
  ASSERT_EQ(atPraise.size(), 2u);
  EXPECT_EQ(atPraise[1].text, kPraiseScreen);
  // The stay-or-go screen after it shows the five wins.
  const auto stays = blocksIn(blocks, SceneId::StayOrGo);
  ASSERT_FALSE(stays.empty());
  EXPECT_EQ(stays.back().text.substr(0, 10 + 31),
            std::string(10, '\n') + "  So far you have had  5  wins.");

  // An Enter there submits an empty reply at once: a refusal.
  Game enter;
  fiveWins(enter, "\n");
  enter.rig(2, 7);
  enter.play();
  EXPECT_EQ(enter.runner.state().stayReply, "");
  EXPECT_EQ(enter.runner.state().refusals, 1);
  const auto done = std::find(enter.road.begin(), enter.road.end(), SceneId::DoneWell);
  ASSERT_NE(done, enter.road.end());
  EXPECT_EQ(std::vector<SceneId>(done, enter.road.end()),
            (std::vector<SceneId>{SceneId::DoneWell, SceneId::StayOrGo, SceneId::StayOrGo}));
}

}  // namespace
}  // namespace kradox::testing
