// The transcript's lines: how the pieces of a row, new screens, floods and
// the reply line become what a listener hears, and when.
#include "transcript/transcript.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/virtual_platform.h"
#include "support/case_names.h"
#include "support/game_harness.h"
#include "transcript/transcript_log.h"

namespace kradox::transcript {
namespace {

using Lines = std::vector<std::string>;

TEST(Transcript, JoinsTheRowsPiecesAndDropsTheBlanksThatPlaceThem) {
  TranscriptLog log;
  Transcript t(&log);
  t.sayInline("  So far you have had ");
  t.sayInline(" 3 ");
  t.say(" wins.");
  t.say("");
  t.say("                              Kradox Fighter!");
  EXPECT_EQ(log.lines(), (Lines{"So far you have had  3  wins.", "Kradox Fighter!"}));
}

TEST(Transcript, SaysARowsPiecesWhenTheGameWaits) {
  TranscriptLog log;
  Transcript t(&log);
  t.sayInline(" Good Luck...");
  EXPECT_TRUE(log.lines().empty());
  t.flush();
  EXPECT_EQ(log.lines(), (Lines{"Good Luck..."}));
}

// Whatever ends a row's pieces says them first, as their own line: a
// listener hears them before what follows them on the screen.
struct AfterPieces {
  const char* name;
  void (*next)(Transcript&);
  Lines heard;
};

class RowPieces : public ::testing::TestWithParam<AfterPieces> {};

TEST_P(RowPieces, AreSaidBeforeWhatFollowsThem) {
  TranscriptLog log;
  Transcript t(&log);
  t.sayInline(" Good Luck...");
  GetParam().next(t);
  EXPECT_EQ(log.lines(), GetParam().heard);
}

const AfterPieces kAfterPieces[] = {
    {"a picture",
     [](Transcript& t) { t.picture("Kradox in the distance"); },
     {"Good Luck...", "[Kradox in the distance]"}},
    {"a flood",
     [](Transcript& t) { t.flood("WELCOME ", 3); },
     {"Good Luck...", "WELCOME [3 times]"}},
    {"a reply line",
     [](Transcript& t) {
       t.replyOpened();
       t.replyEnded();
     },
     {"Good Luck...", "?", ""}},  // the mark, then the reply (none)
    {"a new screen",
     [](Transcript& t) {
       t.newScreen();
       t.say("Hello");
     },
     {"Good Luck...", "", "Hello"}},
};
INSTANTIATE_TEST_SUITE_P(Transcript, RowPieces, ::testing::ValuesIn(kAfterPieces),
                         testing::ByCaseName());

TEST(Transcript, MarksANewScreenWithOneEmptyLine) {
  TranscriptLog log;
  Transcript t(&log);
  t.newScreen();  // nothing said yet: nothing to set apart
  t.say("a");
  t.newScreen();
  t.newScreen();
  t.picture("The two fighters stand a step apart");
  EXPECT_EQ(log.lines(), (Lines{"a", "", "[The two fighters stand a step apart]"}));
}

TEST(Transcript, SaysAFloodOnceWithItsCount) {
  TranscriptLog log;
  Transcript t(&log);
  t.flood("Hero Get ready to fight!    ", 690);
  t.flood("WELCOME PEOPLE ", 1);
  EXPECT_EQ(log.lines(),
            (Lines{"Hero Get ready to fight! [690 times]", "WELCOME PEOPLE [1 time]"}));
}

TEST(Transcript, WithNoSinkSaysNothing) {
  Transcript t(nullptr);
  t.say("a");
  t.replyOpened();
  t.replyChanged("x", 1);
  t.replyEnded();
  EXPECT_FALSE(t.active());
}

// The reply reader and the transcript together, over the console.
class ReplyLine : public ::testing::Test {
 protected:
  console::VirtualPlatform platform = console::VirtualPlatform::keepingTranscript();
  testing::RiggedRandom random;
  console::Console console{platform, random};
  const Lines& lines() const { return platform.transcript().lines(); }
};

TEST_F(ReplyLine, IsTheMarkThenTheReplyAsSubmitted) {
  platform.answer("Hero\n");
  console.readReply();
  EXPECT_EQ(lines(), (Lines{"?", "Hero"}));
}

// Keys typed during a pause stand on the mark's line, as on the screen.
TEST_F(ReplyLine, SaysWhatWasTypedAheadWithTheMark) {
  platform.pressAt(testing::seconds(0.5), {console::Key::Char, 'a'});
  console.pause(1);
  platform.answer("b\n");
  console.readReply();
  EXPECT_EQ(lines(), (Lines{"? a", "ab"}));
}

// An Enter typed ahead submits before the game waits: mark and reply at once.
TEST_F(ReplyLine, TypedAheadWithItsEnterIsSaidWhole) {
  platform.pressAt(testing::seconds(0.2), {console::Key::Char, 'c'});
  platform.pressAt(testing::seconds(0.3), {console::Key::Enter, '\r'});
  console.pause(1);
  console.readReply();
  EXPECT_EQ(lines(), (Lines{"? c", "c"}));
}

TEST_F(ReplyLine, RedoFromStartIsSaidAndTheMarkAgain) {
  platform.answer("a,b\na\n");
  console.readReply();
  EXPECT_EQ(lines(), (Lines{"?", "a,b", "Redo from start", "?", "a"}));
}

TEST_F(ReplyLine, TheBreakEndsTheReplyLineThenSaysItself) {
  platform.answerKeys(console::keysFor("He"));
  platform.answerKeys({{console::Key::CtrlC, 3}, {console::Key::Char, 'x'}});
  EXPECT_THROW(console.readReply(), console::ProgramBreak);
  EXPECT_EQ(lines(), (Lines{"?", "He", "*Break*", "Hit any key to return to system"}));
}

}  // namespace
}  // namespace kradox::transcript
