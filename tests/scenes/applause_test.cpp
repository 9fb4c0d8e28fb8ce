// The applause after a win and the tally of wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scene_runs.h"

namespace kradox::testing {
namespace {

constexpr const char* kCheer = "Phwoar! Great skills!";

// Hands out planned draws and notes, at each one, the row the console printed
// last: so every applause line is seen, not only those left on the screen.
class WatchingRandom final : public console::RandomSource {
 public:
  void reseed(float /*timeOfDay*/) override { ++reseeds; }
  float nextFraction() override {
    const console::Screen& screen = console->screen();
    seenBefore.push_back(screen.rowText(screen.row - 1));
    const int value = planned.at(seenBefore.size() - 1);
    return (static_cast<float>(value) - 0.5f) / 4.0f;
  }

  const console::Console* console = nullptr;
  std::vector<int> planned;
  std::vector<std::string> seenBefore;
  int reseeds = 0;
};

int indentOf(int value) {
  constexpr int kIndents[] = {1, 25, 49, 16};
  return kIndents[value - 1];
}

std::string cheerRow(int value) {
  std::string row = at(indentOf(value), kCheer);
  row.resize(80, ' ');
  return row;
}

TEST(Applause, TwoHundredLinesEachAtTheIndentItsDrawGives) {
  console::VirtualPlatform platform;
  WatchingRandom random;
  console::Console console{platform, random};
  script::GameState game;
  script::Stage stage{console, game};
  random.console = &console;
  for (int i = 0; i < 200; ++i) {
    random.planned.push_back((i * i + i / 7) % 4 + 1);  // all four, in no simple order
  }
  stage.line("the finisher's last row");

  EXPECT_EQ(scenes::applause(stage), SceneId::WinTally);

  ASSERT_EQ(random.seenBefore.size(), 200u);
  EXPECT_EQ(random.reseeds, 200);  // every draw reseeds first
  // No clear: the first draw still sees what the finisher left.
  EXPECT_EQ(random.seenBefore[0].substr(0, 23), "the finisher's last row");
  for (std::size_t i = 1; i < 200; ++i) {
    EXPECT_EQ(random.seenBefore[i], cheerRow(random.planned[i - 1])) << "line " << i;
  }
  // The last 23 lines fill the scrolling area above the cursor's row.
  for (int r = 1; r <= 23; ++r) {
    EXPECT_EQ(console.screen().rowText(r),
              cheerRow(random.planned[static_cast<std::size_t>(176 + r)]))
        << "row " << r;
  }
  EXPECT_EQ(game.outcome, random.planned.back());
  EXPECT_EQ(game.loopCounter, 201.0f);
  EXPECT_TRUE(lastedPause(0, platform.now(), 4));
}

// However many lines the crowd prints, a listener hears its picture and its
// cheer once, after what the finisher left.
TEST(Applause, IsHeardAsOnePictureAndTheCheer) {
  SceneBench b;
  b.stage.line("the finisher's last row");
  b.stage.pause(1);  // shown, as a finisher's last frame is, before the cheer scrolls it off
  b.run(scenes::applause);
  const std::vector<std::string>& said = b.platform.transcript().lines();
  ASSERT_EQ(said.size(), 3u) << b.transcript();
  EXPECT_EQ(said[0], "the finisher's last row");
  EXPECT_EQ(said[1].front(), '[');
  EXPECT_EQ(said[1].back(), ']');
  EXPECT_EQ(said[2], std::string(kCheer) + " [200 times]");
}

TEST(Applause, KnockoutApplauseWaitsOneSecondAndKeysCutOnlyThePauses) {
  SceneBench b;
  EXPECT_EQ(b.run(scenes::applauseAfterPause), SceneId::Applause);
  EXPECT_TRUE(lastedPause(0, b.platform.now(), 1));

  // A key during the 4 s ends it, after all 200 lines, and stays queued.
  SceneBench k;
  k.platform.pressAt(seconds(1), KeyPress::character('a'));
  EXPECT_EQ(k.run(scenes::applause), SceneId::WinTally);
  EXPECT_EQ(k.platform.now(), seconds(1));
  EXPECT_EQ(k.game.loopCounter, 201.0f);
  EXPECT_EQ(k.console.queuedKeys(), 1u);
}

TEST(Applause, WinTallyCountsAndPicksPraiseChallengeOrStayOrGo) {
  const struct {
    std::int16_t before;
    SceneId next;
  } cases[] = {
      {0, SceneId::StayOrGo}, {3, SceneId::StayOrGo}, {4, SceneId::DoneWell},
      {5, SceneId::StayOrGo}, {8, SceneId::StayOrGo}, {9, SceneId::Challenge},
  };
  for (const auto& c : cases) {
    SceneBench b;
    b.recordBlocks();
    b.stage.line("applause");
    b.game.wins = c.before;
    EXPECT_EQ(b.run(scenes::winTally), c.next) << c.before;
    EXPECT_EQ(b.game.wins, c.before + 1);
    EXPECT_EQ(b.text(), "applause");  // it shows nothing
    EXPECT_TRUE(b.blocks.empty());
  }
}

TEST(Applause, TenthWinGoesToTheChallengeWithoutAStayOrGo) {
  Game g;
  g.answer("Zed\n");
  for (int i = 0; i < 10; ++i) {
    bouts::winBout(g);
    if (i == 4) {
      // The key that ends the praise starts the stay-or-go reply.
      g.answer("a");
      bouts::stayOrGoReply(g, "");
    } else if (i < 9) {
      bouts::stayOrGoReply(g, "a");
    }
  }
  g.play();
  int stays = 0;
  int praises = 0;
  for (std::size_t i = 0; i < g.road.size(); ++i) {
    stays += g.road[i] == SceneId::StayOrGo ? 1 : 0;
    praises += g.road[i] == SceneId::DoneWell ? 1 : 0;
    if (g.road[i] == SceneId::Challenge) {
      EXPECT_EQ(g.road[i - 1], SceneId::WinTally);
      break;
    }
  }
  EXPECT_EQ(stays, 9);
  EXPECT_EQ(praises, 1);
  EXPECT_EQ(g.runner.state().wins, 10);
}

}  // namespace
}  // namespace kradox::testing
