// The master's challenge, the question and the first encounter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

// The blank that opens these two rows is part of the expected text: trimmedRow and trimmed leave
// it in place, so dropping it here would fail the comparisons below.
const std::string kQuestion = " Will you fight Grand Master Kradox?";
const std::string kOptions = " (a) Yes (b) No (c) Maybe";
const std::string kCoax = "Awww.... c'mon... purrleeeeeze?";
const std::string kImpatient = "Do not waste time, the Grand Master requires a decision now!";
const std::string kAngered = "You have angered The Grand Master";

// Each row carries its own three-blank indent, and the Challenge test holds it to that and to a
// width of 72, so a reworded row must keep both.
const std::vector<std::string> kWarning = {
    "   Beware, for Grand Master Kradox is the ultimate fighter. Centuries of",
    "   honing his technique have made him nearly invincible. He has the",
    "   strength of a thousand men and is deadlier than a million cobras.",
    "   And he knows no fear.",
};

// --- Challenge ---------------------------------------------------------------

TEST(Challenge, KeepsTheOldScreenThenAnnouncesAndWarnsInFourSteps) {
  // The two printed lines stand in for the name prompt. They must still be on the screen during
  // the first pause, which shows that the scene clears only after it.
  SceneBench b;
  b.console.printLine("WHAT IS YOUR NAME STRANGER?");
  b.console.printLine("? Brudle");
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::challenge), SceneId::ChallengeQuestion);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 4u);
  for (const Snapshot& snap : shots) {
    EXPECT_TRUE(snap.timed);
  }
  EXPECT_EQ(shots[0].text, "WHAT IS YOUR NAME STRANGER?\n? Brudle");

  const std::string proved = at(19, "You have proved yourself a worthy fighter.");
  const std::string ultimate = at(19, "Now you must meet the ultimate challenge-");
  // Ten line ends leave rows 1 to 10 empty, so the announcement takes rows 11 and 12. Each later
  // step is the step before plus new rows, because nothing is cleared in between.
  EXPECT_EQ(shots[1].text, std::string(10, '\n') + proved + "\n" + ultimate);
  EXPECT_EQ(shots[2].text, shots[1].text + "\n\n" + at(30, "GRAND MASTER KRADOX!"));
  // The line end added here and the one before the first warning row make row 15 empty. The
  // warning then fills rows 16 to 19 and the last line row 20, which is why the cursor is expected
  // at the start of row 21.
  std::string warned = shots[2].text + "\n";
  for (const std::string& row : kWarning) {
    warned += "\n" + row;
  }
  warned += "\n" + at(30, "YOU HAVE BEEN WARNED!");
  EXPECT_EQ(shots[3].text, warned);
  EXPECT_EQ(b.console.screen().row, 21);
  EXPECT_EQ(b.console.screen().col, 1);

  for (const std::string& row : kWarning) {
    EXPECT_EQ(row.find_first_not_of(' '), 3u) << row;
    EXPECT_LE(row.size(), 72u) << row;
  }
  EXPECT_EQ(b.game.loopCounter, 11.0f);

  // A step lasts until the next one begins, and the last until the clock's present reading, so
  // four steps need four durations: 2 + 3 + 1 + 8 = 14 seconds.
  expectEachLasts(shots, b.platform.now(), {2, 3, 1, 8});
}

TEST(Challenge, FourteenSecondsWithoutKeysFromTheChallengeToTheQuestion) {
  SceneBench b;
  b.recordBlocks();
  // The reply is supplied before the first scene runs, yet the full 14 seconds are expected: text
  // given through answer serves a read and does not cut a pause short, unlike the key press in the
  // next test.
  b.platform.answer("a\n");
  ASSERT_EQ(b.run(scenes::challenge), SceneId::ChallengeQuestion);
  ASSERT_EQ(b.run(scenes::challengeQuestion), SceneId::Encounter);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 5u);
  // The fifth step is the read at the prompt, which has no time limit. Its rows 21 and 22 follow
  // directly on the warning, as both scenes share one bench and the question does not clear the
  // screen.
  EXPECT_FALSE(shots[4].timed);
  EXPECT_EQ(trimmedRow(shots[4], 21), kQuestion);
  EXPECT_EQ(trimmedRow(shots[4], 22), kOptions);
  // The bench's clock starts at zero, so the moment the prompt begins to wait is itself the sum of
  // the pauses before it.
  expectLasts(shots[4].at, {2, 3, 1, 8});
}

TEST(Challenge, AKeyDuringTheFirstPauseCutsItShortAndStartsTheAnswer) {
  SceneBench b;
  b.recordBlocks();
  // One second falls inside the first pause, which would otherwise last two. Only Enter is
  // supplied afterwards, so the letter in the reply can come from nowhere but this queued key.
  b.platform.pressAt(seconds(1), KeyPress::character('a'));
  b.platform.answer("\n");
  EXPECT_EQ(b.run(scenes::challenge), SceneId::ChallengeQuestion);
  // Only the pause the key fell into is cut short; the key stays queued.
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].at, seconds(1));
  // The remaining 12 seconds must run in full: a key already waiting in the queue may not shorten
  // the pauses that begin after it.
  expectLasts(b.platform.now() - shots[1].at, {3, 1, 8});
  EXPECT_EQ(b.run(scenes::challengeQuestion), SceneId::Encounter);
  EXPECT_EQ(b.game.challengeReply, "a");
  EXPECT_EQ(trimmed(b.row(23)), "? a");
}

// --- ChallengeQuestion ----------------------------------------------------------

TEST(ChallengeQuestion, YesGoesToTheEncounterAtOnce) {
  SceneBench b;
  b.recordBlocks();
  b.platform.answer("a\n");
  EXPECT_EQ(b.run(scenes::challengeQuestion), SceneId::Encounter);
  EXPECT_EQ(b.text(), kQuestion + "\n" + kOptions + "\n? a");
  // The clock moves only when something waits for time, so zero proves that this path has no
  // pause.
  EXPECT_EQ(b.platform.now(), 0);
}

TEST(ChallengeQuestion, NoAngersTheMasterForOneSecondAndIsCowardly) {
  SceneBench b;
  b.recordBlocks();
  b.platform.answer("b\n");
  EXPECT_EQ(b.run(scenes::challengeQuestion), SceneId::CowardEnding);
  EXPECT_EQ(b.text(), kQuestion + "\n" + kOptions + "\n? b\n" + kAngered);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(shots[1].timed);
  // The first step is the read and the second the pause on the angry line. Measuring from the
  // start of the second leaves the read out of the one second.
  expectLasts(b.platform.now() - shots[1].at, {1});
}

TEST(ChallengeQuestion, MaybeCoaxesAndEveryOtherReplyIsImpatientThenAsksAgainBelow) {
  struct Case {
    const char* reply;
    const std::string& line;
  };
  // Replies are compared whole and by case: only a lone small c coaxes, while C, A and B, an empty
  // reply and longer words such as ab or Yes all get the impatient line.
  const Case cases[] = {{"c", kCoax},      {"B", kImpatient}, {"Yes", kImpatient},
                        {"", kImpatient},  {"A", kImpatient}, {"ab", kImpatient},
                        {"C", kImpatient}, {"d", kImpatient}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    SceneBench b;
    b.recordBlocks();
    // The second reply, a, is for the second run, which has to leave the question for the loop to
    // check the whole exchange.
    b.platform.answer(std::string(c.reply) + "\na\n");
    EXPECT_EQ(b.run(scenes::challengeQuestion), SceneId::ChallengeQuestion);
    EXPECT_EQ(b.game.challengeReply, c.reply);
    EXPECT_EQ(b.run(scenes::challengeQuestion), SceneId::Encounter);
    // The prompt prints a question mark and a blank. With an empty reply the blank ends the row
    // and is missing from the trimmed text, so just the mark is expected.
    const std::string typed = std::string(c.reply).empty() ? "?" : "? " + std::string(c.reply);
    EXPECT_EQ(b.text(), kQuestion + "\n" + kOptions + "\n" + typed + "\n" + c.line + "\n" +
                            kQuestion + "\n" + kOptions + "\n? a");
    // No clear and no pause anywhere: only reads blocked.
    for (const Snapshot& snap : b.blocks) {
      EXPECT_FALSE(snap.timed);
    }
    EXPECT_EQ(b.platform.now(), 0);
  }
}

TEST(ChallengeQuestion, ManyReAsksScrollTheOlderLinesUp) {
  SceneBench b;
  std::string replies;
  for (int i = 0; i < 12; ++i) {
    replies += "x\n";
  }
  // Each refused reply takes four rows: question, options, reply and answer. Twelve of them and
  // the three rows of the final round make 51 rows, far more than the screen holds.
  b.platform.answer(replies + "a\n");
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(b.run(scenes::challengeQuestion), SceneId::ChallengeQuestion);
  }
  EXPECT_EQ(b.run(scenes::challengeQuestion), SceneId::Encounter);
  // The line end after the last reply scrolled once more.
  EXPECT_EQ(trimmed(b.row(20)), kImpatient);
  EXPECT_EQ(trimmed(b.row(21)), kQuestion);
  EXPECT_EQ(trimmed(b.row(22)), kOptions);
  EXPECT_EQ(trimmed(b.row(23)), "? a");
  EXPECT_EQ(trimmed(b.row(24)), "");
  EXPECT_EQ(trimmed(b.row(25)), "");
}

// --- Encounter -------------------------------------------------------------------

TEST(Encounter, TheGoodLuckRowIsWrittenInTwoPiecesThreeSecondsApart) {
  SceneBench b;
  b.console.printLine("? a");
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::encounter), SceneId::DrawOffer);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 5u);
  const std::string intro =
      " You have shown bravery and skill in battle, but I am sure you are\n"
      " no match for The Grand Master.\n";
  // The old "? a" is absent from the expected text, so the scene clears before its first pause.
  // The first piece ends without a line end, which lets the second one continue on the same row.
  EXPECT_EQ(shots[0].text, intro + " Good Luck...");
  EXPECT_EQ(shots[1].text, intro + " Good Luck... You'll need it!");
  expectLasts(shots[1].at - shots[0].at, {3});
  expectLasts(shots[2].at - shots[1].at, {5});
}

TEST(Encounter, ThreeFramesOfTheHeroBeforeTheMaster) {
  SceneBench b;
  b.recordBlocks();
  b.run(scenes::encounter);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 5u);
  // The first two steps are the good luck texts, so the frames start at the third. The size check
  // above keeps this range valid.
  const std::vector<Snapshot> frames(shots.begin() + 2, shots.end());
  ASSERT_EQ(frames.size(), 3u);
  for (const Snapshot& snap : frames) {
    // Ten line ends followed by a blank pin the figures to row 11: fewer empty rows would put text
    // earlier, and more would put a line end where the blank is.
    EXPECT_EQ(snap.text.substr(0, 11), std::string(10, '\n') + " ");
    EXPECT_TRUE(snap.timed);
  }
  // Frames are counted from 0 in this table but rows from 1, and each piece inside rowOf is a
  // column, counted from 0, with its text. Row 14 is listed as empty for each frame, so captions
  // cannot spill below the legs.
  expectRows(frames,
             {
                 {0, 11, rowOf({{33, "o"}, {39, "()"}})},
                 {0, 12, rowOf({{32, "(1)"}, {38, "<||>"}})},
                 {0, 13, rowOf({{32, "/ \\"}, {39, "/\\"}})},
                 {0, 14, ""},
                 {1, 11, rowOf({{9, "I have no fear of you-"}, {33, "o"}, {39, "()"}})},
                 {1, 12, rowOf({{32, "(1-"}, {38, "<||>"}})},
                 {1, 13, rowOf({{33, "|\\"}, {39, "/\\"}})},
                 {1, 14, ""},
                 {2, 11, rowOf({{33, "o"}, {39, "()"}, {43, "-Damn."}})},
                 {2, 12, rowOf({{32, "(1)"}, {38, "<||>"}, {44, "Look, I'm too old to die,"}})},
                 {2, 13, rowOf({{33, "|\\"}, {39, "/\\"}, {44, "how about we call it a draw?"}})},
                 {2, 14, ""},
             });
  // The third frame ends on an empty row: what follows starts on the 15th.
  EXPECT_EQ(b.console.screen().row, 15);
  EXPECT_EQ(b.console.screen().col, 1);
  expectEachLasts(frames, b.platform.now(), {1, 2, 2});
}

// The master's answer over three rows is said as one line, as it stands.
TEST(Encounter, EachFrameSaysItsOwnCaptions) {
  SceneBench b;
  b.run(scenes::encounter);
  // A scene that says nothing would give the bench no line to compare and pass unnoticed, hence
  // the demand for at least one checked line.
  EXPECT_GT(b.saidIsShown.linesChecked(), 0u);  // each bench checks them
}

TEST(Encounter, ThirteenSecondsWithoutKeysFromYesToTheDrawOfferMenu) {
  SceneBench b;
  b.recordBlocks();
  // The first a accepts the challenge and the second answers the menu. The scenes run in the
  // game's order on one bench, since each continues from the screen and clock the last one left.
  b.platform.answer("a\na\n");
  ASSERT_EQ(b.run(scenes::challengeQuestion), SceneId::Encounter);
  const Micros answered = b.platform.now();
  ASSERT_EQ(b.run(scenes::encounter), SceneId::DrawOffer);
  ASSERT_EQ(b.run(scenes::drawOffer), SceneId::DrawOfferReply);
  ASSERT_EQ(b.run(scenes::drawOfferReply), SceneId::FaceOff);
  const Snapshot menu = steps(b.blocks).back();
  EXPECT_FALSE(menu.timed);
  EXPECT_EQ(trimmedRow(menu, 15), "What do you answer?");
  // The sum is 3 + 5 for the good luck texts and 1 + 2 + 2 for the frames. The draw offer itself
  // adds no time before its menu waits.
  expectLasts(menu.at - answered, {3, 5, 1, 2, 2});
}

}  // namespace
}  // namespace kradox::testing
