// How the transcript travels to the page: batched until the next frame, the
// game's code page as Unicode, and a reply typed in a burst sent once.
#include "web/page_transcript.h"

#include <gtest/gtest.h>

namespace kradox::web {
namespace {

TEST(PageTranscript, BatchesTheCallsUntilTakenInOrder) {
  PageTranscript t;
  EXPECT_TRUE(t.empty());
  t.line("WHAT IS YOUR NAME STRANGER?");
  t.line("?");
  t.reply("", 0);
  t.reply("H", 1);
  t.reply("Ho", 2);
  t.reply("Ho", 1);  // Left
  EXPECT_FALSE(t.empty());
  EXPECT_EQ(t.take(), "LWHAT IS YOUR NAME STRANGER?\nL?\nQWHAT IS YOUR NAME STRANGER?\nR1 Ho\n");
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.take(), "");
  // A reply begun in an earlier batch and ended in this one.
  t.reply("Hero", 4);
  t.replyEnd();
  t.line("");
  EXPECT_EQ(t.take(), "R4 Hero\nE\nL\n");
}

TEST(PageTranscript, KeepsEveryReplyThatALineSeparates) {
  PageTranscript t;
  t.reply("a", 1);
  t.replyEnd();
  t.line("?");
  t.reply("b", 1);
  t.reply("", 0);
  EXPECT_EQ(t.take(), "Q\nR1 a\nE\nL?\nQ\nR0 \n");
}

// The question a reply answers is what was said since the screen's last
// picture, up to the prompt's mark, across the pauses between; it is given
// once, as the reply opens.
TEST(PageTranscript, GivesTheQuestionWhenAReplyOpens) {
  PageTranscript t;
  t.line("Kradox Fighter!");
  t.line("[The two fighters stand a step apart]");
  t.line("You're the little runt on the left.");
  t.take();  // a pause
  t.line("Do you want to (a)go right (b)wait or (c)attack");
  t.line("?");
  t.reply("", 0);
  t.reply("a", 1);
  EXPECT_EQ(t.take(),
            "LDo you want to (a)go right (b)wait or (c)attack\nL?\n"
            "QYou're the little runt on the left. Do you want to (a)go right (b)wait or (c)attack\n"
            "R1 a\n");
  t.replyEnd();
  // A new screen begins the question afresh; a mark alone asks nothing.
  t.line("Redo from start");
  t.line("");
  t.line("?");
  t.reply("", 0);
  EXPECT_EQ(t.take(), "E\nLRedo from start\nL\nL?\nQ\nR0 \n");
}

TEST(PageTranscript, SendsTheCodePagesGlyphsAsUtf8) {
  PageTranscript t;
  t.line("\xDB\xB0 \x9B\x0A");  // full block, light shade, cent, the glyph of 0x0A
  t.line("?");
  t.reply("\x81", 1);  // u with diaeresis
  EXPECT_EQ(t.take(),
            "L\xE2\x96\x88\xE2\x96\x91 \xC2\xA2\xE2\x97\x99\nL?\n"
            "Q\xE2\x96\x88\xE2\x96\x91 \xC2\xA2\xE2\x97\x99\nR1 \xC3\xBC\n");
}

}  // namespace
}  // namespace kradox::web
