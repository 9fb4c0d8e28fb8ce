// The idioms: leads, floods, frames, the scroll-off, portraits, prompts and
// draws, all counting with the one loopCounter.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/game_harness.h"

namespace kradox::testing {
namespace {

using script::Frame;
using script::Heading;

// The counter stops one past the limit, as a loop from 1 to 10 leaves it, and ten line ends from
// row 1 put the cursor on row 11.
TEST(Idioms, LeadOfTenLeavesLoopCounterAtEleven) {
  SceneBench b;
  b.stage.lead(10);
  EXPECT_EQ(b.game.loopCounter, 11.0f);
  EXPECT_EQ(b.console.screen().row, 11);
}

// The tall picture has four rows against a stance's three, so its top is on row 10 instead of 11
// while the legs stay on row 13. A change to either lead must keep that shared floor.
TEST(Idioms, TallFrameAndFightFramePutTheLegsOnRow13) {
  SceneBench b;
  b.stage.frame({script::kFightLead, script::kFarStance, script::kNoPause});
  EXPECT_EQ(trimmed(b.row(13)), "                                / \\ / \\");
  EXPECT_EQ(trimmed(b.row(11)), "                                 o   O");
  b.stage.frame({script::kTallLead, R"(
                                  \o/
                                 o
                                (1)
                                / \)",
                 script::kNoPause});
  EXPECT_EQ(trimmed(b.row(13)), "                                / \\");
  EXPECT_EQ(trimmed(b.row(10)), "                                  \\o/");
}

TEST(Idioms, StancesStandWhereTheyShould) {
  struct Row {
    std::string_view stance;
    int row;
    int column;
    const char* text;
  };
  // Columns count the spaces before the text, so 33 means 33 blanks and then the figure. Each
  // stance is checked on all three of its rows.
  const Row rows[] = {
      {script::kFarStance, 11, 33, "o   O"},          {script::kFarStance, 12, 32, "(1) [8]"},
      {script::kFarStance, 13, 32, "/ \\ / \\"},      {script::kNearStance, 11, 34, "o  O"},
      {script::kNearStance, 12, 33, "(1)[8]"},        {script::kNearStance, 13, 33, "/ \\/ \\"},
      {script::kMasterStance, 11, 33, "o     ()"},    {script::kMasterStance, 12, 32, "(1)   <||>"},
      {script::kMasterStance, 13, 32, "/ \\    /\\"},
  };
  for (const Row& r : rows) {
    // A new bench for each row keeps the screen and loopCounter of one check out of the next.
    SceneBench b;
    b.stage.frame({script::kFightLead, r.stance, script::kNoPause});
    EXPECT_EQ(trimmed(b.row(r.row)), at(r.column, r.text));
  }
}

TEST(Idioms, FrameClearsThenPauses) {
  SceneBench b;
  b.stage.line("old");
  b.recordBlocks();
  b.stage.frame({script::kFightLead, "x", 2});
  ASSERT_EQ(b.blocks.size(), 1u);
  // The fight lead is ten line ends, which puts the picture on row 11. Had the frame not cleared
  // first, "old" would still stand on row 1 and the text would begin with it.
  EXPECT_EQ(b.blocks[0].text, std::string(10, '\n') + "x");
  EXPECT_TRUE(b.blocks[0].timed);
}

TEST(Idioms, FloodCountsWithLoopCounterAndFloodOnGoesOnFromIt) {
  SceneBench b;
  // The texts are written in turn on each pass, so three passes give "abc" three times and leave
  // the counter at 4.
  b.stage.flood({"ab", "c"}, 3);
  EXPECT_EQ(trimmed(b.row(1)), "abcabcabc");
  EXPECT_EQ(b.game.loopCounter, 4.0f);
  b.game.loopCounter = 11;
  b.console.clear();
  // Passes 11 to 20 count both ends, so ten are written. Starting again from 1 would give twenty.
  b.stage.floodOn({"x"}, 20);
  EXPECT_EQ(trimmed(b.row(1)), std::string(10, 'x'));
  b.game.loopCounter = 25;  // past the limit: the body still runs once
  b.console.clear();
  b.stage.floodOn({"y"}, 20);
  EXPECT_EQ(trimmed(b.row(1)), "y");
}

TEST(Idioms, ScrollOffLeavesTheScreenBlank) {
  SceneBench b;
  b.stage.frame({script::kFightLead, script::kFarStance, script::kNoPause});
  b.stage.scrollOff();
  EXPECT_EQ(b.text(), "");
  // A count to 50 leaves 51, and the cursor is held at row 24 however many lines are written.
  EXPECT_EQ(b.game.loopCounter, 51.0f);
  EXPECT_EQ(b.console.screen().row, 24);
}

TEST(Idioms, PortraitHeadingPausesTwoSecondsAndPanelStartsOnRow9) {
  SceneBench b;
  b.recordBlocks();
  b.stage.portrait(Heading::Says, "panel row 1\npanel row 2", "a face");
  ASSERT_EQ(b.blocks.size(), 1u);
  // The heading is read from the snapshot taken during the pause, the panel from the screen after
  // it.
  EXPECT_EQ(trimmed(b.blocks[0].screen.rowText(6)), "    Grand Master Kradox says...");
  // From time 0 the pause runs its own ticks plus one more. The 2 microseconds of tolerance cover
  // rounding to whole microseconds.
  EXPECT_NEAR(static_cast<double>(b.platform.now()),
              static_cast<double>(console::pauseTicks(2) + 1) * console::kMicrosPerTick, 2.0);
  EXPECT_EQ(trimmed(b.row(9)), "panel row 1");

  SceneBench replies;
  replies.stage.portrait(Heading::Replies, "p", "a face");
  EXPECT_EQ(trimmed(replies.row(6)), "The Grand Master Replies");
  EXPECT_EQ(trimmed(replies.row(9)), "p");
  // This heading has no pause, so virtual time has not moved.
  EXPECT_EQ(replies.platform.now(), 0);

  SceneBench none;
  none.stage.portrait(Heading::None, "p", "a face");
  // Without a heading the panel starts one row higher, on 8 instead of 9.
  EXPECT_EQ(trimmed(none.row(8)), "p");
}

TEST(Idioms, PromptMatchesExactlyAndCaseSensitively) {
  struct Case {
    const char* typed;
    script::SceneId next;
  };
  // Blanks around the reply are dropped, so "  a  " still counts as "a". A capital, a longer word
  // or an empty line falls through to the default scene.
  const Case cases[] = {
      {"a\n", SceneId::StepIn}, {"  a  \n", SceneId::StepIn}, {"b\n", SceneId::FarApproach},
      {"A\n", SceneId::Missed}, {"ab\n", SceneId::Missed},    {"\n", SceneId::Missed},
  };
  for (const Case& c : cases) {
    SceneBench b;
    b.platform.answer(c.typed);
    const std::string& reply = b.stage.prompt("Question\n(a) (b)", b.game.approachReply);
    // The addresses are compared because the reply must live in the game's own variable, not in a
    // copy of it.
    EXPECT_EQ(&reply, &b.game.approachReply);
    EXPECT_EQ(script::choose(reply, {{"a", SceneId::StepIn}, {"b", SceneId::FarApproach}},
                             SceneId::Missed),
              c.next)
        << c.typed;
    EXPECT_EQ(trimmed(b.row(1)), "Question");
    // The question takes two rows, so the reply mark falls on row 3. This row is not trimmed,
    // which keeps the blank after the mark.
    EXPECT_EQ(b.row(3).substr(0, 2), "? ");
  }
}

TEST(Idioms, DrawNeverLeavesOneToKAndTheLargestFractionGivesK) {
  for (const int k : {2, 3, 4, 7, 9}) {
    SceneBench b;
    b.random.rigFraction(0.0f);
    EXPECT_EQ(b.stage.draw(k), 1);
    // This is the float just below 1, where rounding in the scaling could otherwise carry a draw
    // to k + 1.
    b.random.rigFraction(16777215.0f / 16777216.0f);  // the largest the generator gives
    EXPECT_EQ(b.stage.draw(k), k);
    // Both rigged fractions are used up by now, so these draws come from the real generator.
    for (int i = 0; i < 2000; ++i) {
      const int v = b.stage.draw(k);
      ASSERT_GE(v, 1);
      ASSERT_LE(v, k);
    }
  }
}

TEST(Idioms, TwoHundredDrawsWithinOneTickShowAllValuesWithoutLongRuns) {
  SceneBench b;  // the game's own generator, virtual time standing still
  std::set<int> seen;
  int run = 1;
  int longest = 1;
  // No draw gives 0, so the first value cannot be taken for a repeat and its run starts at 1.
  int last = 0;
  for (int i = 0; i < 200; ++i) {
    const int v = b.stage.draw(4);
    seen.insert(v);
    run = v == last ? run + 1 : 1;
    longest = std::max(longest, run);
    last = v;
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_LE(longest, 6);
}

}  // namespace
}  // namespace kradox::testing
