// The hero's attack: the draw of 9, the block with and without the counter
// attack, and the six finishers frame by frame.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

using script::SceneFn;

// What a finisher (or the block) must look like when played with no key:
// one row of the table each, which every test of the suite below checks.
struct Fight {
  std::string_view name;
  SceneFn scene;
  SceneId next;
  std::vector<int> seconds;  // every pause, in order
  int leadingPauses;         // pauses on the old screen, before the first frame
  std::vector<int> leads;    // the lead of each frame
  bool scrollsOff;           // the last frame scrolls off the screen
  std::size_t fistFrames;    // the first frames holding the raised fist, byte 0xAA
  std::vector<Quoted> quoted;
};

const std::vector<Fight>& fights() {
  static const std::vector<Fight> kFights = {
      {"Blocked",
       scenes::blocked,
       SceneId::NearApproach,
       {1, 1},
       1,
       {10},
       false,
       0,
       {{1, 14, 22, "Oh No! He's blocked!!!(?)"}, {1, 12, 33, "(1)/[8)"}}},
      {"Knockout",
       scenes::knockout,
       SceneId::ApplauseAfterPause,
       {1, 1, 1, 1, 1, 1, 1, 1},
       0,
       {10, 10, 10, 10, 10, 10, 10, 9, 10},
       false,
       6,
       {{2, 11, 44, "O"}, {4, 13, 43, "O"}, {7, 12, 33, "(1)"}, {8, 10, 33, "\\o/"}}},
      {"TearOut",
       scenes::tearOut,
       SceneId::Applause,
       {1, 1, 1, 3, 1, 1},
       0,
       {10, 10, 10, 10, 10, 10},
       false,
       0,
       {{1, 12, 33, "(1-8)"}, {4, 11, 32, "o/8"}, {6, 12, 39, "O"}}},
      {"HastaLaVista",
       scenes::hastaLaVista,
       SceneId::Applause,
       {1, 1, 1, 1, 1, 1, 1, 1},
       1,
       {10, 10, 10, 10, 10, 10, 10},
       true,
       0,
       {{2, 13, 30, "_(1)_"},
        {7, 11, 17, "Hasta La Vista- o"},
        {7, 12, 32, "\\1)"},
        {7, 13, 39, "{8]_O_"}}},
      {"Projectile",
       scenes::projectile,
       SceneId::Applause,
       {1, 1, 1, 1, 1, 1, 1, 1, 4},
       0,
       {10, 10, 10, 10, 10, 10, 10, 10, 10},
       true,
       0,
       {{5, 11, 33, "-"},
        {6, 11, 35, "-*"},
        {7, 11, 40, "-"},
        {8, 11, 48, "-"},
        {8, 13, 34, "_{8]_"},
        {9, 11, 19, "Woo-hoo!-"},
        {9, 12, 29, "\\1/"},
        {9, 13, 40, "-D'oh!"}}},
      {"Whoomph",
       scenes::whoomph,
       SceneId::Applause,
       {1, 1, 1, 1},
       0,
       {9, 9, 9, 10},
       false,
       0,
       {{1, 10, 35, "\\O/"},
        {1, 11, 25, "Die! -o"},
        {2, 11, 35, "whoomph!"},
        {4, 12, 40, "\\o/ -Waaaaaaah!"},
        {4, 15, 29, "BABILITY !!!!"}}},
      {"Kiss",
       scenes::kiss,
       SceneId::Applause,
       {2, 1, 1, 1, 1, 1},
       0,
       {10, 10, 10, 10, 10, 10, 10},
       false,
       0,
       {{1, 11, 8, "Want a kiss, big boy? - o"},
        {1, 11, 37, "!"},
        {1, 12, 31, "-1-"},
        {1, 15, 26, "FLAMBOYO MODE"},
        {2, 11, 32, "o"},
        {2, 11, 37, "o - Hellllllllp!!!"},
        {2, 12, 32, "1="},
        {2, 12, 37, "8="},
        {3, 11, 33, "o"},
        {3, 11, 39, "o"},
        {4, 11, 34, "o"},
        {4, 11, 41, "o"},
        {5, 12, 33, "<1>"},
        {5, 11, 43, "o"},
        {6, 11, 7, "Ooh! He IS a naughty boy-"},
        {6, 11, 45, "o"},
        {7, 11, 47, "o"}}},
  };
  return kFights;
}

// A fight played from the near stance, as NearApproach leaves the screen.
FightRun play(const Fight& f, std::int16_t counterFlag = 0) {
  FightRun p = runFromNearStance(f.scene, f.leadingPauses, counterFlag);
  if (p.frames.size() < f.leads.size()) {
    p.frames.push_back(p.run.last);  // the last frame has no pause of its own
  }
  return p;
}

const Fight& fight(std::string_view name) {
  return byName(fights(), name);
}

TEST(AttackResolution, EachDrawLeadsWhereTheOutcomeTableSays) {
  struct Row {
    int draw;
    SceneId next;
    std::int16_t counterFlag;
  };
  const Row rows[] = {
      {1, SceneId::Knockout, 0}, {2, SceneId::Blocked, 0},      {3, SceneId::Blocked, 5},
      {4, SceneId::TearOut, 0},  {5, SceneId::HastaLaVista, 0}, {6, SceneId::Projectile, 0},
      {7, SceneId::Whoomph, 0},  {8, SceneId::Kiss, 0},         {9, SceneId::Blocked, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.draw);
    SceneBench b;
    b.game.counterFlag = 5;  // left over from an earlier counter attack
    b.random.rig(r.draw, 9);
    showNearStance(b);
    const std::string before = b.text();
    const SceneRun run = runScene(b, scenes::attackResolution);
    EXPECT_EQ(run.next, r.next);
    EXPECT_EQ(b.game.outcome, r.draw);
    EXPECT_EQ(b.game.counterFlag, r.counterFlag);
    EXPECT_EQ(run.seconds, std::vector<int>{1});
    EXPECT_EQ(b.text(), before);  // prints nothing
    EXPECT_EQ(b.random.rigsLeft(), 0u);
  }
}

class Fights : public ::testing::TestWithParam<Fight> {};

TEST_P(Fights, PauseForTheirSecondsWithoutKeysAndLeaveWhereTheyShould) {
  const Fight& f = GetParam();
  const FightRun p = play(f);
  EXPECT_EQ(p.run.next, f.next);
  EXPECT_EQ(p.run.seconds, f.seconds);
}

TEST_P(Fights, PauseOnTheOldScreenFirstOnlyWhereTheyShould) {
  const Fight& f = GetParam();
  EXPECT_EQ(firstPauseOnTheNearStance(play(f)), f.leadingPauses == 1);
}

TEST_P(Fights, KeepEachFramesLeadAndStandOnTheThirteenthRow) {
  const Fight& f = GetParam();
  const FightRun p = play(f);
  ASSERT_EQ(p.frames.size(), f.leads.size());
  for (std::size_t i = 0; i < p.frames.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
    expectFrameLead(p.frames[i], f.leads[i]);
  }
}

TEST_P(Fights, ShowTheirQuotedRowsAtTheirColumnsAndRows) {
  const Fight& f = GetParam();
  expectQuotedRows(play(f).frames, f.quoted, f.name);
}

// The raised fist is the byte 0xAA, just left of the body, in exactly the
// knockout's first six frames; no other frame holds a byte above 127.
TEST_P(Fights, HoldNoByteAbove127ButTheRaisedFist) {
  const Fight& f = GetParam();
  const FightRun p = play(f);
  for (std::size_t i = 0; i < p.frames.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
    const auto high = highBytes(p.frames[i]);
    if (i < f.fistFrames) {
      ASSERT_EQ(high.size(), 1u);
      EXPECT_EQ(high[0], (std::pair<int, int>{12, 33}));
      EXPECT_EQ(p.frames[i].at(12, 35), '1');
      EXPECT_EQ(p.frames[i].at(12, 34), 0xAA);
    } else {
      EXPECT_TRUE(high.empty());
    }
  }
}

TEST_P(Fights, ScrollTheirLastFrameOffOnlyWhereTheyShould) {
  const Fight& f = GetParam();
  const FightRun p = play(f);
  if (f.scrollsOff) {
    EXPECT_EQ(screenText(p.run.last), "");
    EXPECT_NE(screenText(p.frames.back()), "");
    EXPECT_EQ(p.loopCounterAfter, 51.0f);
  } else {
    EXPECT_EQ(screenText(p.run.last), screenText(p.frames.back()));
  }
}

// An animation is described once, at its first frame; each frame says its own
// captions while it stands.
TEST_P(Fights, DescribeEachAnimationAndSayItsCaptionsAsTheyStand) {
  const Fight& f = GetParam();
  for (const std::int16_t counterFlag : {std::int16_t{0}, std::int16_t{5}}) {
    SceneBench b;
    b.game.counterFlag = counterFlag;
    std::size_t frames = 0;
    std::string description;
    for (const Heard& h : listen(b, f.scene)) {
      if (screenText(h.screen).empty()) {
        continue;  // the old screen before a first pause, or after the scroll-off
      }
      if (frames == 0 && !h.said.empty()) {
        description = h.said.front();
      }
      SCOPED_TRACE(::testing::Message() << "flag " << counterFlag << " frame " << frames + 1);
      // The first frame's screen, however often it is met, is the one described.
      expectHeardAsShown(h, !h.said.empty() && h.said.front() == description);
      ++frames;
    }
    EXPECT_GE(frames, f.leads.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Finishers, Fights, ::testing::ValuesIn(fights()), ByCaseName());

TEST(FightCaptions, BelowTheFiguresFollowAnEmptyRow) {
  const FightRun whoomph = play(fight("Whoomph"));
  EXPECT_EQ(trimmedRow(whoomph.frames[3], 14), "");
  const FightRun kiss = play(fight("Kiss"));
  EXPECT_EQ(trimmedRow(kiss.frames[0], 14), "");
  EXPECT_EQ(trimmedRow(kiss.frames[1], 15), "");  // the captions go with their frame
}

TEST(Blocked, WithoutTheCounterFlagShowsTheCaptionAloneAndGoesBackToTheApproach) {
  const FightRun p = play(fight("Blocked"), 0);
  EXPECT_EQ(p.run.next, SceneId::NearApproach);
  EXPECT_EQ(trimmedRow(p.run.last, 15), "");
  EXPECT_EQ(screenText(p.run.last), screenText(p.frames[0]));
}

TEST(Blocked, WithTheCounterFlagAddsTheCounterLineAfterTheSecondPause) {
  const FightRun p = play(fight("Blocked"), 5);
  EXPECT_EQ(p.run.next, SceneId::ScaryAttack);
  EXPECT_EQ(p.run.seconds, (std::vector<int>{1, 1}));
  EXPECT_EQ(trimmedRow(p.run.pauses[1].screen, 15), "");  // not yet during the pause
  EXPECT_EQ(trimmedRow(p.run.last, 14), at(22, "Oh No! He's blocked!!!(?)"));
  EXPECT_EQ(trimmedRow(p.run.last, 15), at(31, "....and he's counter attacking!"));
  EXPECT_EQ(p.run.last.row, 16);  // the line ends: the attack's pause shows it as it is
}

TEST(Blocked, AKeyPressedDuringThePauseEndsItAndWaitsForTheNextReply) {
  SceneBench b;
  b.platform.pressAfter(seconds(0.5), console::KeyPress::character('c'));
  const SceneRun run = runScene(b, scenes::blocked);
  ASSERT_EQ(run.pauses.size(), 2u);
  EXPECT_EQ(run.pauses[1].at, seconds(0.5));
  EXPECT_EQ(run.seconds.back(), 1);  // the key came before this pause: it runs in full
  EXPECT_EQ(run.queuedKeys, 1u);
  b.platform.answer("\n");
  EXPECT_EQ(b.console.readReply(), "c");
}

TEST(AttackGame, ABlockGoesBackToTheApproachAndTheNextAttackDrawsAfresh) {
  Game g;
  g.answer("Hero\na\nc\nc\n");
  g.rig(2, 9).rig(3, 9);
  EXPECT_EQ(g.play(), script::Ending::InputClosed);  // waits at the stay-or-go prompt
  const std::vector<SceneId> tail = {
      SceneId::NearApproach, SceneId::AttackResolution, SceneId::Blocked,
      SceneId::NearApproach, SceneId::AttackResolution, SceneId::Blocked,
      SceneId::ScaryAttack,  SceneId::DefeatCheck,      SceneId::Defeat,
      SceneId::StayOrGo,
  };
  ASSERT_GE(g.road.size(), tail.size());
  EXPECT_EQ(
      std::vector<SceneId>(g.road.end() - static_cast<std::ptrdiff_t>(tail.size()), g.road.end()),
      tail);
  EXPECT_EQ(g.runner.state().counterFlag, 5);
  EXPECT_EQ(g.runner.state().wins, 0);
}

}  // namespace
}  // namespace kradox::testing
