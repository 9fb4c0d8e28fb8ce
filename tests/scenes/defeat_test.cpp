// The challenger's side of a bout: who attacks, his two attacks, the splits
// punished, the defeat check and the defeat screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

struct Attack {
  std::string_view name;
  script::SceneFn scene;
  std::vector<int> seconds;  // every pause, in order
  int leadingPauses;         // pauses on the old screen, before the first frame
  std::size_t frames;
};

const std::vector<Attack>& attacks() {
  static const std::vector<Attack> kAttacks = {
      {"ElectricAttack", scenes::electricAttack, {1, 2, 2, 1, 2, 1, 1, 1, 1, 2}, 1, 9},
      {"ScaryAttack", scenes::scaryAttack, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, 1, 12},
      {"SplitsDefeat", scenes::splitsDefeat, {1, 1, 1, 1, 1}, 0, 5},
  };
  return kAttacks;
}

const Attack& attack(std::string_view name) {
  return byName(attacks(), name);
}

// An attack played from the near stance, as NearApproach leaves the screen.
FightRun play(const Attack& a) {
  return runFromNearStance(a.scene, a.leadingPauses);
}

TEST(Initiative, ADrawOfTwoPicksTheAttackAndShowsNothing) {
  const std::pair<int, SceneId> cases[] = {{1, SceneId::ElectricAttack}, {2, SceneId::ScaryAttack}};
  for (const auto& [draw, next] : cases) {
    SceneBench b;
    b.random.rig(draw, 2);
    showNearStance(b);
    const std::string before = b.text();
    const SceneRun run = runScene(b, scenes::initiative);
    EXPECT_EQ(run.next, next);
    EXPECT_EQ(b.game.initiative, draw);
    EXPECT_TRUE(run.pauses.empty());
    EXPECT_EQ(b.platform.now(), 0);
    EXPECT_EQ(b.text(), before);
  }
}

TEST(Attacks, PauseForTheirSecondsWithoutKeysAndGoToTheDefeatCheck) {
  for (const Attack& a : attacks()) {
    SCOPED_TRACE(a.name);
    const FightRun p = play(a);
    EXPECT_EQ(p.run.next, SceneId::DefeatCheck);
    EXPECT_EQ(p.run.seconds, a.seconds);
    EXPECT_EQ(p.frames.size(), a.frames);
  }
}

TEST(Attacks, BothAttacksWaitOnTheOldScreenAndTheSplitsDoNot) {
  SceneBench near;
  showNearStance(near);
  for (const Attack& a : attacks()) {
    const FightRun p = play(a);
    EXPECT_EQ(p.run.pauses.front().text == near.text(), a.leadingPauses == 1) << a.name;
  }
}

TEST(Attacks, EveryFrameHasALeadOfTenAndTheLegsOnTheThirteenthRow) {
  for (const Attack& a : attacks()) {
    const FightRun p = play(a);
    for (std::size_t i = 0; i < p.frames.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << a.name << " frame " << i + 1);
      expectFrameLead(p.frames[i], script::kFightLead);
      EXPECT_TRUE(highBytes(p.frames[i]).empty());
    }
  }
}

TEST(Attacks, QuotedRowsStandAtTheirColumnsAndRows) {
  struct Row {
    std::string_view scene;
    Quoted q;
  };
  const Row rows[] = {
      {"ElectricAttack", {1, 11, 34, "*"}},
      {"ElectricAttack", {1, 11, 41, "-Haha! This'll shock ya!"}},
      {"ElectricAttack", {1, 12, 33, "(1)-8]"}},
      {"ElectricAttack", {1, 14, 28, "BZZZZT-BZZZT! Electric attack!"}},
      {"ElectricAttack", {2, 11, 10, "Arg! You mother f*cker.-*"}},
      {"ElectricAttack", {2, 12, 33, "~1)-8]"}},
      {"ElectricAttack", {3, 13, 32, "_(1)_"}},
      {"ElectricAttack", {4, 11, 42, "- What a buzz!"}},
      {"ElectricAttack", {4, 12, 38, "[8]"}},
      {"ElectricAttack", {5, 12, 34, "*"}},
      {"ElectricAttack", {6, 11, 33, "*"}},
      {"ElectricAttack", {7, 12, 32, "*"}},
      {"ElectricAttack", {8, 13, 31, "*_(1)_"}},
      {"ElectricAttack", {9, 13, 30, "*"}},
      {"ElectricAttack", {9, 11, 42, "- GOAL!"}},
      {"ScaryAttack", {1, 11, 38, "@"}},
      {"ScaryAttack", {1, 11, 42, "- RAA! I'M DEAD SCARY"}},
      {"ScaryAttack", {1, 12, 37, "-8/"}},
      {"ScaryAttack", {2, 11, 24, "Oh shit!-o"}},
      {"ScaryAttack", {2, 12, 32, "=1"}},
      {"ScaryAttack", {3, 11, 40, "---"}},
      {"ScaryAttack", {4, 12, 37, "-8-,____"}},
      {"ScaryAttack", {4, 13, 44, "\\"}},
      {"ScaryAttack", {5, 11, 40, "- Come Here!"}},
      {"ScaryAttack", {5, 12, 37, "-8-,__./"}},
      {"ScaryAttack", {6, 12, 33, "___,-8/"}},
      {"ScaryAttack", {7, 11, 23, "ARG!"}},
      {"ScaryAttack", {7, 12, 28, "=1______,-8-"}},
      {"ScaryAttack", {10, 11, 16, "Whimper!-"}},
      {"ScaryAttack", {11, 11, 40, "-HAHAHAHAH!"}},
      {"ScaryAttack", {11, 12, 18, "DAMN.-o"}},
      {"ScaryAttack", {11, 13, 34, "=1-"}},
      {"ScaryAttack", {12, 11, 41, "-YOU WILL RESCPECT"}},
      {"ScaryAttack", {12, 12, 42, "MY AUTHORITAAAH!"}},
      {"ScaryAttack", {12, 13, 24, "_o_"}},
      {"SplitsDefeat", {1, 12, 33, "\\o/[8]"}},
      {"SplitsDefeat", {1, 13, 33, "_1_"}},
      {"SplitsDefeat", {1, 15, 31, "THE SPLITZ!"}},
      {"SplitsDefeat", {2, 11, 41, "-DIE SCUM!"}},
      {"SplitsDefeat", {2, 12, 33, "\\o/__"}},
      {"SplitsDefeat", {3, 11, 26, "ARG!-\\o/"}},
      {"SplitsDefeat", {4, 11, 41, "-HA HA!"}},
      {"SplitsDefeat", {4, 12, 30, "\\o/"}},
      {"SplitsDefeat", {5, 11, 40, "-DON'T MESS, HIPPI"}},
      {"SplitsDefeat", {5, 13, 30, "_o/_1_"}},
  };
  for (const Row& r : rows) {
    const FightRun p = play(attack(r.scene));
    ASSERT_LE(static_cast<std::size_t>(r.q.frame), p.frames.size()) << r.scene;
    const console::Screen& screen = p.frames[static_cast<std::size_t>(r.q.frame - 1)];
    if (r.scene == "ScaryAttack" && r.q.text == "-HAHAHAHAH!") {
      // the dash joins the laugh to the head, one blank away
      EXPECT_EQ(screen.rowText(11).substr(38, 2), "@ ");
    }
    if (r.scene == "SplitsDefeat" && r.q.text == "-DON'T MESS, HIPPI") {
      EXPECT_EQ(screen.rowText(11).substr(39, 1), "O");  // the speaker right before his words
      EXPECT_EQ(screen.rowText(11).substr(40, r.q.text.size()), r.q.text);
      continue;
    }
    expectQuoted(screen, r.q, r.scene);
  }
}

TEST(Attacks, TheFirstFrameCaptionsBelowTheFigures) {
  const FightRun splits = play(attack("SplitsDefeat"));
  EXPECT_EQ(trimmedRow(splits.frames[0], 14), "");  // an empty fourth row first
  const FightRun electric = play(attack("ElectricAttack"));
  EXPECT_EQ(trimmedRow(electric.frames[1], 14), "");  // the buzz belongs to the first frame
}

// What a frame says for a listener is its captions as they stand, the taunt
// of the defeat screen too.
TEST(Attacks, EachFrameSaysItsOwnCaptions) {
  const script::SceneFn scenes[] = {scenes::electricAttack, scenes::scaryAttack,
                                    scenes::splitsDefeat, scenes::defeat};
  for (const script::SceneFn scene : scenes) {
    SceneBench b;
    showNearStance(b);
    b.run(scene);
    EXPECT_GT(b.saidIsShown.linesChecked(), 0u);  // each bench checks them
  }
}

TEST(DefeatCheck, EndsTheGameForEitherPunishmentAndOtherwiseShowsTheDefeat) {
  struct Case {
    std::int16_t cleverFlag;
    std::int16_t refusals;
    SceneId next;
  };
  const Case cases[] = {
      {5, 0, SceneId::End},    {5, 3, SceneId::End},    {0, 3, SceneId::End},
      {0, 0, SceneId::Defeat}, {0, 1, SceneId::Defeat}, {0, 2, SceneId::Defeat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cleverFlag << " " << c.refusals);
    SceneBench b;
    b.game.cleverFlag = c.cleverFlag;
    b.game.refusals = c.refusals;
    showNearStance(b);
    const std::string before = b.text();
    const SceneRun run = runScene(b, scenes::defeatCheck);
    EXPECT_EQ(run.next, c.next);
    EXPECT_TRUE(run.pauses.empty());
    EXPECT_EQ(b.text(), before);  // the screen is left as it is
  }
}

TEST(Defeat, ShowsBothScreensAndGoesToStayOrGo) {
  SceneBench b;
  const SceneRun run = runScene(b, scenes::defeat);
  EXPECT_EQ(run.next, SceneId::StayOrGo);
  EXPECT_EQ(run.seconds, (std::vector<int>{1, 2, 2, 2, 2}));
  const std::string lead(12, '\n');
  const std::string you = lead + at(30, "YOU LOSE");
  const std::string crap = lead + at(25, "-YOU MUST BE REALLY CRAP!-") + "\n" + at(38, "======");
  ASSERT_EQ(run.pauses.size(), 5u);
  EXPECT_EQ(run.pauses[1].text, you);
  EXPECT_EQ(run.pauses[2].text, you + "\n\n" + at(25, "...AT KRADOX FIGHTER?"));
  EXPECT_EQ(run.pauses[3].text, crap);
  EXPECT_EQ(run.pauses[4].text, crap + "\n\n" + at(36, ";)"));
  EXPECT_EQ(screenText(run.last), run.pauses[4].text);
}

TEST(Defeat, ItsFirstSecondStandsOnTheAttacksLastFrame) {
  SceneBench b;
  b.run(scenes::splitsDefeat);
  const std::string lastFrame = b.text();
  const SceneRun run = runScene(b, scenes::defeat);
  EXPECT_EQ(run.pauses.front().text, lastFrame);
}

TEST(DefeatGame, TheCheekyAnswerPlaysTheElectricAttackAndEndsOnItsLastFrame) {
  Game g;
  g.answer("Hero\na\na\nc\n");
  g.rig(1, 2);  // the challenger's initiative: the electric attack
  EXPECT_EQ(g.play(), script::Ending::Scene);
  const std::vector<SceneId> tail = {
      SceneId::NearApproach, SceneId::Initiative, SceneId::ElectricAttack, SceneId::DefeatCheck,
      SceneId::Defeat,       SceneId::StayOrGo,   SceneId::ElectricAttack, SceneId::DefeatCheck,
  };
  ASSERT_GE(g.road.size(), tail.size());
  EXPECT_EQ(
      std::vector<SceneId>(g.road.end() - static_cast<std::ptrdiff_t>(tail.size()), g.road.end()),
      tail);
  EXPECT_TRUE(g.platform.finished());
  EXPECT_EQ(g.platform.row(11).substr(42, 7), "- GOAL!");
  EXPECT_EQ(g.platform.text().find("YOU LOSE"), std::string::npos);
}

}  // namespace
}  // namespace kradox::testing
