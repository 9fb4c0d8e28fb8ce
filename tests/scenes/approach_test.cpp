// The approach: the far and near stances, the miss, the splits, the exits of
// both prompts, the pauses and the keys pressed during them.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

// The far stance, shared by two tests: the player is (1) on the left and the challenger [8] on the
// right, with a gap between them that the near stance closes.
const std::string kFarHead = at(33, "o   O");
const std::string kFarBody = at(32, "(1) [8]");
const std::string kFarLegs = at(32, "/ \\ / \\");

// The first block is where a scene first waits. For the far stance that is its timed pause, so the
// question is not yet in the expected rows. The near stance has no pause and first waits at its
// prompt, so its question is.
TEST(Approach, EachSceneShowsItsFrameAtThePauseOrPrompt) {
  const struct {
    const char* name;
    script::SceneFn scene;
    const char* typed;
    std::vector<ScreenRow> rows;
    bool timed;
  } cases[] = {
      {"FarApproach",
       scenes::farApproach,
       "b\n",
       {{11, kFarHead},
        {12, kFarBody},
        {13, kFarLegs},
        {14, " You're the little runt on the left..See him? Thats you."},
        {15, "So what do you want to do?"}},
       true},
      {"NearApproach",
       scenes::nearApproach,
       "b\n",
       {{11, at(34, "o  O")},
        {12, at(33, "(1)[8]")},
        {13, at(33, "/ \\/ \\")},
        {14, "You're still the twerp on the left..."},
        {15, "Do you want to go (a)go right (b)go left or (c)attack"},
        {16, "?"}},
       false},
      {"Missed",
       scenes::missed,
       "",
       {{11, at(33, "o   O   -You Missed!")}, {12, at(32, "(1)_[8]")}, {13, at(32, "/   / \\")}},
       true},
      {"Splits",
       scenes::splits,
       "",
       {{11, at(38, "O")},
        {12, at(33, "\\o/ [8]")},
        {13, at(33, "_1_ / \\")},
        {16, at(30, "The Splitz !")}},
       true},
  };
  for (const auto& c : cases) {
    SceneBench b;
    b.recordBlocks();
    // Leaves text on the screen first. The whole screen is compared, so a scene that did not clear
    // would fail on this line.
    b.stage.line("what the last scene left");
    b.platform.answer(c.typed);
    b.run(c.scene);
    // blocks[0] is read next, so a scene that never waited must end the test here.
    ASSERT_FALSE(b.blocks.empty()) << c.name;
    EXPECT_EQ(b.blocks[0].timed, c.timed) << c.name;
    EXPECT_EQ(b.blocks[0].text, screenOf(c.rows)) << c.name;
  }
}

TEST(Approach, EachFrameIsDescribedAndSaysItsCaptionsAsTheyStand) {
  const struct {
    const char* name;
    script::SceneFn scene;
  } cases[] = {
      {"FarApproach", scenes::farApproach},
      {"NearApproach", scenes::nearApproach},
      {"Missed", scenes::missed},
      {"Splits", scenes::splits},
  };
  for (const auto& c : cases) {
    // The checks run in a helper shared by the scenes, and the trace names the scene in a failure.
    SCOPED_TRACE(c.name);
    SceneBench b;
    // The reply is for the two stances, which ask for one; Missed and Splits just pause.
    b.platform.answer("b\n");
    const std::vector<Heard> heard = listen(b, c.scene);
    for (const Heard& h : heard) {
      expectHeardAsShown(h);
    }
  }
}

TEST(Approach, FarPromptFollowsTheFrameAfterOneSecond) {
  SceneBench b;
  b.recordBlocks();
  b.platform.answer("a\n");
  b.run(scenes::farApproach);
  ASSERT_GE(b.blocks.size(), 2u);
  // The second block is the prompt. It comes after the full second, so keys given by answer() do
  // not cut a pause short, as those from pressAt() do.
  EXPECT_TRUE(lastedPause(0, b.blocks[1].at, 1));
  // The question is added below the frame on rows 16 and 17, with no clear in between.
  EXPECT_EQ(b.blocks[1].text,
            screenOf({{11, kFarHead},
                      {12, kFarBody},
                      {13, kFarLegs},
                      {14, " You're the little runt on the left..See him? Thats you."},
                      {15, "So what do you want to do?"},
                      {16, "Do you want to (a)go right (b)wait or (c)attack"},
                      {17, "?"}}));
  EXPECT_EQ(b.platform.bells(), 0);
}

// A reply counts when it is exactly one lower-case letter once the blanks around it are gone. The
// letter d works although the prompts do not offer it. An a leads to the same exit as an unknown
// reply, so it is C, cd and ca that show case and length matter: a reading that ignored case would
// send C to Missed or AttackResolution.
TEST(Approach, RepliesTakeTheirExitsAndEverythingElseGoesOn) {
  const struct {
    script::SceneFn scene;
    const char* typed;
    SceneId next;
  } cases[] = {
      {scenes::farApproach, "a", SceneId::StepIn},
      {scenes::farApproach, "b", SceneId::FarApproach},
      {scenes::farApproach, "c", SceneId::Missed},
      {scenes::farApproach, "d", SceneId::Splits},
      {scenes::farApproach, "  c ", SceneId::Missed},
      {scenes::farApproach, "A", SceneId::StepIn},
      {scenes::farApproach, "C", SceneId::StepIn},
      {scenes::farApproach, "cd", SceneId::StepIn},
      {scenes::farApproach, "", SceneId::StepIn},
      {scenes::nearApproach, "a", SceneId::Initiative},
      {scenes::nearApproach, "b", SceneId::StepBack},
      {scenes::nearApproach, "c", SceneId::AttackResolution},
      {scenes::nearApproach, "d", SceneId::SplitsDefeat},
      {scenes::nearApproach, " d", SceneId::SplitsDefeat},
      {scenes::nearApproach, "A", SceneId::Initiative},
      {scenes::nearApproach, "C", SceneId::Initiative},
      {scenes::nearApproach, "ca", SceneId::Initiative},
      {scenes::nearApproach, "", SceneId::Initiative},
  };
  for (const auto& c : cases) {
    SceneBench b;
    b.platform.answer(std::string(c.typed) + "\n");
    EXPECT_EQ(b.run(c.scene), c.next) << '"' << c.typed << '"';
  }
}

// The clock is virtual and no key is pressed, so the time at the end is the length of the pause
// alone. StepBack is the one scene here that rings the bell.
TEST(Approach, PausesLastTheirSecondsWithoutKeys) {
  const struct {
    const char* name;
    script::SceneFn scene;
    int seconds;
    int bells;
    SceneId next;
  } cases[] = {
      {"StepBack", scenes::stepBack, 1, 1, SceneId::FarApproach},
      {"StepIn", scenes::stepIn, 1, 0, SceneId::NearApproach},
      {"Missed", scenes::missed, 1, 0, SceneId::FarApproach},
      {"Splits", scenes::splits, 3, 0, SceneId::FarApproach},
  };
  for (const auto& c : cases) {
    SceneBench b;
    b.stage.line("on the screen before");
    EXPECT_EQ(b.run(c.scene), c.next) << c.name;
    EXPECT_TRUE(lastedPause(0, b.platform.now(), c.seconds)) << c.name;
    EXPECT_EQ(b.platform.bells(), c.bells) << c.name;
  }
  // StepBack and StepIn pause on the screen they find; they clear nothing.
  SceneBench back;
  // The line printed beforehand must still be the whole text after the scene.
  back.stage.line("the end of the flood");
  back.run(scenes::stepBack);
  EXPECT_EQ(back.text(), "the end of the flood");

  // The near stance asks at once.
  SceneBench near;
  // The time is still 0 after the reply, which shows there was no pause before the prompt; typing
  // takes no virtual time here.
  near.platform.answer("c\n");
  near.run(scenes::nearApproach);
  EXPECT_EQ(near.platform.now(), 0);
}

// A key that ends a pause is not used up by it. It stays queued and becomes the first character of
// the next reply, even when that reply belongs to a later scene.
TEST(Approach, KeyPressedDuringAPauseStartsTheNextReply) {
  // "c" during the far stance's second stands after the input mark.
  SceneBench far;
  far.recordBlocks();
  // The answer that follows is a bare Enter, so the reply can be c only if the key from the pause
  // was kept. The prompt then appears at 0.5 s instead of 1 s.
  far.platform.pressAt(seconds(0.5), KeyPress::character('c'));
  far.platform.answer("\n");
  EXPECT_EQ(far.run(scenes::farApproach), SceneId::Missed);
  ASSERT_GE(far.blocks.size(), 2u);
  EXPECT_EQ(far.blocks[1].at, seconds(0.5));
  EXPECT_EQ(far.row(17).substr(0, 3), "? c");

  // Enter during StepIn's pause submits an empty reply at the near stance:
  // the challenger takes the initiative.
  SceneBench in;
  // Both scenes run on the same bench, because the queued Enter has to last from one scene to the
  // next.
  in.platform.pressAt(seconds(0.3), KeyPress::of(Key::Enter));
  EXPECT_EQ(in.run(scenes::stepIn), SceneId::NearApproach);
  EXPECT_EQ(in.platform.now(), seconds(0.3));
  EXPECT_EQ(in.run(scenes::nearApproach), SceneId::Initiative);  // no answer was given
  EXPECT_EQ(in.game.approachReply, "");

  // A key in the splits' 3 s is the next far reply's first character.
  SceneBench sp;
  // The d ends the pause of the splits at 1 s, then has to outlast the far stance's own pause
  // before the prompt reads it. The reply d leads to Splits again.
  sp.platform.pressAt(seconds(1), KeyPress::character('d'));
  sp.platform.answer("\n");
  sp.run(scenes::splits);
  EXPECT_EQ(sp.run(scenes::farApproach), SceneId::Splits);
}

TEST(Approach, ABoutWalksBackAndForthUntilTheChallengerStrikes) {
  Game g;
  g.answer("Zed\n");
  // One reply for each prompt on the road. At the far stance b waits, b waits, c misses, d does
  // the splits and a steps in. At the near stance b steps back, then a steps in again, and d ends
  // in SplitsDefeat. Missed, Splits, StepIn and StepBack read no reply, so they use up none of
  // these.
  g.answer("b\nb\nc\nd\na\nb\na\nd\n");
  g.play();
  const std::vector<SceneId> expected = {
      SceneId::Welcome,      SceneId::GetReady,    SceneId::GetReadyBody, SceneId::StepBack,
      SceneId::FarApproach,  SceneId::FarApproach, SceneId::FarApproach,  SceneId::Missed,
      SceneId::FarApproach,  SceneId::Splits,      SceneId::FarApproach,  SceneId::StepIn,
      SceneId::NearApproach, SceneId::StepBack,    SceneId::FarApproach,  SceneId::StepIn,
      SceneId::NearApproach, SceneId::SplitsDefeat};
  // The road may go on after the defeat, so just its beginning is compared. The size must be
  // checked first, as begin() + expected.size() would otherwise point past the end of a shorter
  // road.
  ASSERT_GE(g.road.size(), expected.size());
  EXPECT_EQ(std::vector<SceneId>(g.road.begin(), g.road.begin() + expected.size()), expected);
}

}  // namespace
}  // namespace kradox::testing
