// The challenger's side of a bout: who attacks, his two attacks, the splits
// punished, the defeat check and the defeat screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

// What each of the challenger's attacks must look like when played with no
// key: one row of the table each, which every test of the suite below checks.
struct Attack {
  // The name picks a row out of the table through attack() and must therefore be unique in it.
  std::string_view name;
  script::SceneFn scene;
  std::vector<int> seconds;  // every pause, in order
  int leadingPauses;         // pauses on the old screen, before the first frame
  // This equals the number of pauses less the leading ones, as each frame stands for one pause: 10
  // - 1 = 9 for the electric attack, 13 - 1 = 12 for the scary one and 5 - 0 = 5 for the splits.
  std::size_t frames;
  // Each entry gives frame and row counted from 1, then the column counted from 0, then the text.
  // {9, 11, 42, "- GOAL!"} is therefore frames[8], row 11, at string offset 42.
  std::vector<Quoted> quoted;
};

// The table is built on the first call and lives until the program ends, so attack() can hand out
// references into it.
const std::vector<Attack>& attacks() {
  static const std::vector<Attack> kAttacks = {
      {"ElectricAttack",
       scenes::electricAttack,
       {1, 2, 2, 1, 2, 1, 1, 1, 1, 2},
       1,
       9,
       {{1, 11, 34, "*"},
        {1, 11, 41, "-Haha! This'll shock ya!"},
        {1, 12, 33, "(1)-8]"},
        {1, 14, 28, "BZZZZT-BZZZT! Electric attack!"},
        {2, 11, 10, "Arg! You mother f*cker.-*"},
        {2, 12, 33, "~1)-8]"},
        {3, 13, 32, "_(1)_"},
        {4, 11, 42, "- What a buzz!"},
        {4, 12, 38, "[8]"},
        {5, 12, 34, "*"},
        {6, 11, 33, "*"},
        {7, 12, 32, "*"},
        {8, 13, 31, "*_(1)_"},
        {9, 13, 30, "*"},
        {9, 11, 42, "- GOAL!"}}},
      {"ScaryAttack",
       scenes::scaryAttack,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
       1,
       12,
       {{1, 11, 38, "@"},
        {1, 11, 42, "- RAA! I'M DEAD SCARY"},
        {1, 12, 37, "-8/"},
        {2, 11, 24, "Oh shit!-o"},
        {2, 12, 32, "=1"},
        {3, 11, 40, "---"},
        {4, 12, 37, "-8-,____"},
        {4, 13, 44, "\\"},
        {5, 11, 40, "- Come Here!"},
        {5, 12, 37, "-8-,__./"},
        {6, 12, 33, "___,-8/"},
        {7, 11, 23, "ARG!"},
        {7, 12, 28, "=1______,-8-"},
        {10, 11, 16, "Whimper!-"},
        {11, 11, 40, "-HAHAHAHAH!"},
        {11, 12, 18, "DAMN.-o"},
        {11, 13, 34, "=1-"},
        {12, 11, 41, "-YOU WILL RESCPECT"},
        {12, 12, 42, "MY AUTHORITAAAH!"},
        {12, 13, 24, "_o_"}}},
      {"SplitsDefeat",
       scenes::splitsDefeat,
       {1, 1, 1, 1, 1},
       0,
       5,
       {{1, 12, 33, "\\o/[8]"},
        {1, 13, 33, "_1_"},
        {1, 15, 31, "THE SPLITZ!"},
        {2, 11, 41, "-DIE SCUM!"},
        {2, 12, 33, "\\o/__"},
        {3, 11, 26, "ARG!-\\o/"},
        {4, 11, 41, "-HA HA!"},
        {4, 12, 30, "\\o/"},
        {5, 13, 30, "_o/_1_"}}},
  };
  return kAttacks;
}

const Attack& attack(std::string_view name) {
  return byName(attacks(), name);
}

// An attack played from the near stance, as NearApproach leaves the screen.
FightRun play(const Attack& a) {
  // Each frame here has a pause of its own, so the frames are complete as recorded and the last
  // screen need not be appended, as it must be for some of the hero's finishers.
  return runFromNearStance(a.scene, a.leadingPauses);
}

TEST(Initiative, ADrawOfTwoPicksTheAttackAndShowsNothing) {
  const std::pair<int, SceneId> cases[] = {{1, SceneId::ElectricAttack}, {2, SceneId::ScaryAttack}};
  for (const auto& [draw, next] : cases) {
    SceneBench b;
    // The draw is fixed as this value out of two, so both branches are reached for certain: 1
    // gives the electric attack and 2 the scary one.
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

class Attacks : public ::testing::TestWithParam<Attack> {};

TEST_P(Attacks, PauseForTheirSecondsWithoutKeysAndGoToTheDefeatCheck) {
  const Attack& a = GetParam();
  const FightRun p = play(a);
  EXPECT_EQ(p.run.next, SceneId::DefeatCheck);
  EXPECT_EQ(p.run.seconds, a.seconds);
  // The frame count is checked here as well, because the tests that loop over the recorded frames
  // would simply check fewer of them if one were lost.
  EXPECT_EQ(p.frames.size(), a.frames);
}

// Both attacks wait on the old screen first; the splits do not.
TEST_P(Attacks, PauseOnTheOldScreenFirstOnlyWhereTheyShould) {
  const Attack& a = GetParam();
  // Comparing two truth values catches a missing pause as well as an unwanted one. The field has
  // to be 0 or 1, for a 2 would count as no leading pause here.
  EXPECT_EQ(firstPauseOnTheNearStance(play(a)), a.leadingPauses == 1);
}

TEST_P(Attacks, HaveALeadOfTenAndTheLegsOnTheThirteenthRowInEveryFrame) {
  const FightRun p = play(GetParam());
  for (std::size_t i = 0; i < p.frames.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
    expectFrameLead(p.frames[i], script::kFightLead);
    // No frame of these attacks may hold a byte above 127; the knockout's raised fist is the
    // exception and belongs to the hero's side.
    EXPECT_TRUE(highBytes(p.frames[i]).empty());
  }
}

TEST_P(Attacks, ShowTheirQuotedRowsAtTheirColumnsAndRows) {
  const Attack& a = GetParam();
  expectQuotedRows(play(a).frames, a.quoted, a.name);
}

// What a frame says for a listener is its captions as they stand.
TEST_P(Attacks, SayTheirCaptionsAsTheyStand) {
  SceneBench b;
  // Two of the three attacks pause before drawing anything, so the bench needs the near stance on
  // its screen as in the game.
  showNearStance(b);
  b.run(GetParam().scene);
  EXPECT_GT(b.saidIsShown.linesChecked(), 0u);  // each bench checks them
}

INSTANTIATE_TEST_SUITE_P(Challenger, Attacks, ::testing::ValuesIn(attacks()), ByCaseName());

TEST(ScaryAttack, TheDashJoinsTheLaughToTheHeadOneBlankAway) {
  const FightRun p = play(attack("ScaryAttack"));
  ASSERT_GE(p.frames.size(), 11u);
  // The head is at offset 38, the blank at 39, and the dash that opens the laugh at 40, where the
  // table quotes it. Moving the caption by one column breaks one of the two checks.
  EXPECT_EQ(p.frames[10].rowText(11).substr(38, 2), "@ ");
}

TEST(SplitsDefeat, TheSpeakerStandsRightBeforeHisWords) {
  const FightRun p = play(attack("SplitsDefeat"));
  ASSERT_EQ(p.frames.size(), 5u);
  const std::string row = p.frames[4].rowText(11);
  EXPECT_EQ(row.substr(39, 1), "O");
  // The head is at offset 39 and the words begin at 40 with no blank between. The length 18 covers
  // just the quoted words, so anything after them on the row is not compared.
  EXPECT_EQ(row.substr(40, 18), "-DON'T MESS, HIPPI");
}

TEST(AttackCaptions, TheFirstFramesCaptionsStandBelowTheFigures) {
  const FightRun splits = play(attack("SplitsDefeat"));
  // The caption of this frame is quoted on row 15, which leaves row 14 as the gap under the legs
  // on row 13.
  EXPECT_EQ(trimmedRow(splits.frames[0], 14), "");  // an empty fourth row first
  const FightRun electric = play(attack("ElectricAttack"));
  EXPECT_EQ(trimmedRow(electric.frames[1], 14), "");  // the buzz belongs to the first frame
}

TEST(DefeatCheck, EndsTheGameForEitherPunishmentAndOtherwiseShowsTheDefeat) {
  struct Case {
    std::int16_t cleverFlag;
    std::int16_t refusals;
    SceneId next;
  };
  // Either condition is enough by itself: a clever flag of 5, or three refusals. One or two
  // refusals still lead to the defeat screens.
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
  // Five pauses make nine seconds: one on whatever the screen held before, then two for each half
  // of the two screens. The first is left to the next test, so the text checks begin at index 1.
  EXPECT_EQ(run.seconds, (std::vector<int>{1, 2, 2, 2, 2}));
  const std::string lead(12, '\n');
  const std::string you = lead + at(30, "YOU LOSE");
  // The underline starts at column 38 and is six wide, which puts it exactly beneath REALLY: the
  // sentence starts at 25 and that word 13 columns later. Changing the sentence means moving the
  // underline.
  const std::string crap = lead + at(25, "-YOU MUST BE REALLY CRAP!-") + "\n" + at(38, "======");
  ASSERT_EQ(run.pauses.size(), 5u);
  EXPECT_EQ(run.pauses[1].text, you);
  EXPECT_EQ(run.pauses[2].text, you + "\n\n" + at(25, "...AT KRADOX FIGHTER?"));
  EXPECT_EQ(run.pauses[3].text, crap);
  EXPECT_EQ(run.pauses[4].text, crap + "\n\n" + at(36, ";)"));
  EXPECT_EQ(screenText(run.last), run.pauses[4].text);
  EXPECT_GT(b.saidIsShown.linesChecked(), 0u);  // the taunt is said as it stands
}

TEST(Defeat, ItsFirstSecondStandsOnTheAttacksLastFrame) {
  SceneBench b;
  b.run(scenes::splitsDefeat);
  const std::string lastFrame = b.text();
  // The defeat check that comes between the two scenes in the game can be skipped here, since it
  // leaves the screen untouched.
  const SceneRun run = runScene(b, scenes::defeat);
  EXPECT_EQ(run.pauses.front().text, lastFrame);
}

TEST(DefeatGame, TheCheekyAnswerPlaysTheElectricAttackAndEndsOnItsLastFrame) {
  Game g;
  // After the name, the two a replies walk the hero in and hand the first move to the challenger;
  // c is the cheeky reply at the stay-or-go prompt.
  g.answer("Hero\na\na\nc\n");
  // One rigged initiative is enough, because the second electric attack follows straight from the
  // stay-or-go scene and never passes through Initiative.
  g.rig(1, 2);  // the challenger's initiative: the electric attack
  EXPECT_EQ(g.play(), script::Ending::Scene);
  const std::vector<SceneId> tail = {
      SceneId::NearApproach, SceneId::Initiative, SceneId::ElectricAttack, SceneId::DefeatCheck,
      SceneId::Defeat,       SceneId::StayOrGo,   SceneId::ElectricAttack, SceneId::DefeatCheck,
  };
  // The range below counts back from the end of the road, so a road shorter than the tail would
  // start it before the first element; the assertion stops the test first.
  ASSERT_GE(g.road.size(), tail.size());
  EXPECT_EQ(
      std::vector<SceneId>(g.road.end() - static_cast<std::ptrdiff_t>(tail.size()), g.road.end()),
      tail);
  EXPECT_TRUE(g.platform.finished());
  EXPECT_EQ(g.platform.row(11).substr(42, 7), "- GOAL!");
  // The first defeat did show these words, but the second check ends the game on the attack's last
  // frame, so the final screen must not hold them.
  EXPECT_EQ(g.platform.text().find("YOU LOSE"), std::string::npos);
}

}  // namespace
}  // namespace kradox::testing
