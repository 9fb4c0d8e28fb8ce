// The opening: the welcome flood, the title's beeps and pauses, the roads of
// the name, and the get-ready floods of the first and the later bouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scene_runs.h"

namespace kradox::testing {
namespace {

using script::Ending;

constexpr const char* kBattleCry = " Get ready to fight!    ";

// The screen that `copies` repetitions of the get-ready flood leave, printed
// from the left edge with the console's own fit rule.
std::string floodScreen(const std::string& name, int copies) {
  SceneBench b;
  for (int i = 0; i < copies; ++i) {
    b.console.printInline(name);
    b.console.printInline(kBattleCry);
  }
  return b.text();
}

TEST(Opening, WelcomeFloodFillsTwentyRowsFiveCopiesEachThenTheTitleScreen) {
  SceneBench b;
  std::vector<int> bellsAt;
  std::vector<Snapshot> shots;
  b.platform.onBlock([&](const console::VirtualPlatform::Block& k) {
    bellsAt.push_back(b.platform.bells());
    shots.push_back({k.now, k.deadline.has_value(), screenText(k.screen), k.screen});
  });
  b.game.counterFlag = 5;
  b.platform.answer("Zed\n");
  EXPECT_EQ(b.run(scenes::welcome), SceneId::GetReady);

  ASSERT_GE(shots.size(), 7u);
  std::string fiveCopies;
  for (int i = 0; i < 5; ++i) {
    fiveCopies += "WELCOME PEOPLE ";
  }
  for (int r = 1; r <= 20; ++r) {
    EXPECT_EQ(shots[0].screen.rowText(r), fiveCopies + "     ") << "row " << r;
  }
  for (int r = 21; r <= console::Screen::kRows; ++r) {
    EXPECT_EQ(shots[0].screen.rowText(r), std::string(80, ' ')) << "row " << r;
  }

  // The six pauses of the title, one second each, with the beeps between them.
  const std::string line1 = "This is a great arcade simulation";
  const std::string line2 = line1 + "\nOf..............................";
  const std::string title = line2 + "\n" + at(30, "Kradox Fighter!");
  const struct {
    int bells;
    std::string text;
  } title_pauses[] = {{0, shots[0].text}, {1, line1}, {1, line2},
                      {2, line2},         {3, line2}, {4, title}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(shots[i].timed) << i;
    EXPECT_EQ(bellsAt[i], title_pauses[i].bells) << i;
    EXPECT_EQ(shots[i].text, title_pauses[i].text) << i;
    EXPECT_TRUE(lastedPause(shots[i].at, shots[i + 1].at, 1)) << i;
  }
  EXPECT_FALSE(shots[6].timed);
  EXPECT_EQ(shots[6].text, title + "\nWHAT IS YOUR NAME STRANGER?\n?");
  EXPECT_EQ(b.text(), title + "\nWHAT IS YOUR NAME STRANGER?\n? Zed");
  EXPECT_EQ(b.console.screen().row, 6);
  EXPECT_EQ(b.game.counterFlag, 0);
  EXPECT_EQ(b.game.playerName, "Zed");
}

TEST(Opening, TheNameTakesItsRoadExactlyAndCaseSensitively) {
  const struct {
    const char* typed;
    const char* name;
    SceneId next;
  } cases[] = {
      {"Grand Master Kradox", "Grand Master Kradox", SceneId::CowardEnding},
      {"  Grand Master Kradox  ", "Grand Master Kradox", SceneId::CowardEnding},
      {"Brudle", "Brudle", SceneId::Challenge},
      {"   Brudle ", "Brudle", SceneId::Challenge},
      {"grand master kradox", "grand master kradox", SceneId::GetReady},
      {"GRAND MASTER KRADOX", "GRAND MASTER KRADOX", SceneId::GetReady},
      {"Grand Master", "Grand Master", SceneId::GetReady},
      {"brudle", "brudle", SceneId::GetReady},
      {"BRUDLE", "BRUDLE", SceneId::GetReady},
      {"Brudle the Bold", "Brudle the Bold", SceneId::GetReady},
      {"Sir Brudle", "Sir Brudle", SceneId::GetReady},
      {"", "", SceneId::GetReady},
  };
  for (const auto& c : cases) {
    SceneBench b;
    b.recordBlocks();
    b.platform.answer(std::string(c.typed) + "\n");
    EXPECT_EQ(b.run(scenes::welcome), c.next) << c.typed;
    EXPECT_EQ(b.game.playerName, c.name);
    const std::string insult = "Do not even DARE to impersonate the Grand Master, weakling";
    const bool insulted = b.text().find(insult) != std::string::npos;
    EXPECT_EQ(insulted, c.next == SceneId::CowardEnding) << c.typed;
    if (insulted) {
      // Printed once, on the row under the name, then 2 s.
      EXPECT_EQ(b.row(6).substr(0, insult.size()), insult);
      EXPECT_EQ(b.text().find(insult), b.text().rfind(insult));
      ASSERT_TRUE(b.blocks.back().timed);
      EXPECT_TRUE(lastedPause(b.blocks.back().at, b.platform.now(), 2));
    } else {
      EXPECT_TRUE(b.row(6).find_first_not_of(' ') == std::string::npos) << c.typed;
    }
  }
}

TEST(Opening, KeysPressedDuringTheTitleEndItsPauseAndStartTheName) {
  SceneBench b;
  b.platform.pressAt(seconds(2.5), KeyPress::character('B'));  // in the third pause
  b.platform.answer("rudle\n");
  EXPECT_EQ(b.run(scenes::welcome), SceneId::Challenge);
  EXPECT_EQ(b.game.playerName, "Brudle");
  EXPECT_EQ(b.row(5).substr(0, 8), "? Brudle");
  EXPECT_EQ(b.platform.bells(), 4);
  // The third pause ended at 2.5 s; the three after it still ran in full.
  EXPECT_LT(b.platform.now(), seconds(2.5) + 3 * (console::pauseTicks(1) + 1) * kTick + kTick);

  // An Enter among the early keys submits the name as soon as it is read.
  SceneBench early;
  early.platform.pressAt(seconds(0.5), KeyPress::character('Q'));
  early.platform.pressAt(seconds(4.5), KeyPress::of(Key::Enter));
  EXPECT_EQ(early.run(scenes::welcome), SceneId::GetReady);  // no answers needed
  EXPECT_EQ(early.game.playerName, "Q");
}

TEST(Opening, BrudleGoesStraightToTheChallengeWithNoWins) {
  Game g;
  g.answer("Brudle\n");
  g.play();
  ASSERT_GE(g.road.size(), 2u);
  EXPECT_EQ(g.road[1], SceneId::Challenge);
  EXPECT_EQ(g.runner.state().wins, 0);
  for (const SceneId id : g.road) {
    EXPECT_NE(id, SceneId::GetReady);
    EXPECT_NE(id, SceneId::StayOrGo);
    EXPECT_NE(id, SceneId::Applause);
  }
}

// A one-letter name repeats its layout every three copies, so the screen after
// the flood tells 700 copies from 699, 701 and 690.
TEST(Opening, FirstBoutFloodPrintsSevenHundredTimes) {
  ASSERT_NE(floodScreen("Z", 700), floodScreen("Z", 699));
  ASSERT_NE(floodScreen("Z", 700), floodScreen("Z", 701));
  ASSERT_NE(floodScreen("Z", 700), floodScreen("Z", 690));

  Game g;
  std::vector<SceneBlock> blocks;
  tagBlocks(g, blocks);
  float counterAfterFlood = 0;
  g.runner.onScene([&](SceneId id) {
    if (id == SceneId::StepBack) {
      counterAfterFlood = g.runner.state().loopCounter;
    }
  });
  g.answer("Z\n");
  EXPECT_EQ(g.play(), Ending::InputClosed);  // at the first approach prompt
  const auto atStepBack = blocksIn(blocks, SceneId::StepBack);
  ASSERT_FALSE(atStepBack.empty());
  EXPECT_EQ(atStepBack[0].text, floodScreen("Z", 700));
  EXPECT_EQ(counterAfterFlood, 701.0f);
}

TEST(Opening, LaterBoutFloodAfterStayingPrintsSixHundredNinetyTimes) {
  ASSERT_NE(floodScreen("Z", 690), floodScreen("Z", 689));
  ASSERT_NE(floodScreen("Z", 690), floodScreen("Z", 691));

  Game g;
  std::vector<SceneBlock> blocks;
  tagBlocks(g, blocks);
  g.answer("Z\n");
  bouts::loseBout(g);
  bouts::stayOrGoReply(g, "a");
  bouts::winBout(g);
  bouts::stayOrGoReply(g, "a");
  g.play();
  const auto atStepBack = blocksIn(blocks, SceneId::StepBack);
  ASSERT_EQ(atStepBack.size(), 3u);  // three bouts begun
  EXPECT_EQ(atStepBack[0].text, floodScreen("Z", 700));
  EXPECT_EQ(atStepBack[1].text, floodScreen("Z", 690));
  EXPECT_EQ(atStepBack[2].text, floodScreen("Z", 690));
}

TEST(Opening, EmptyNameFloodsTheBattleCryAlone) {
  SceneBench b;
  b.game.loopCounter = 1;
  EXPECT_EQ(b.run(scenes::getReadyBody), SceneId::StepBack);
  // Three cries to a row: 72 columns, and the fourth does not fit.
  const std::string row = std::string(kBattleCry) + kBattleCry + kBattleCry;
  EXPECT_EQ(b.row(1).substr(0, 72), row);
  // 700 cries are 233 full rows and one more, alone on the last row.
  EXPECT_EQ(b.console.screen().col, 25);
  EXPECT_EQ(b.game.loopCounter, 701.0f);
}

}  // namespace
}  // namespace kradox::testing
