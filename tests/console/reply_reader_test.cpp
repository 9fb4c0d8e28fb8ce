// Read reply: the input mark, the editing keys, the limit, "Redo from start"
// and the break keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/game_harness.h"

namespace kradox::testing {
namespace {

class ReplyReader : public ConsoleTest {
 protected:
  // The keys must include an Enter, or the read runs out of input and throws InputClosed.
  std::string readWith(const std::vector<KeyPress>& keys) {
    platform.answerKeys(keys);
    return console.readReply();
  }
};

KeyPress k(Key key) {
  return KeyPress::of(key);
}
KeyPress c(char ch) {
  return KeyPress::character(static_cast<std::uint8_t>(ch));
}

struct EditCase {
  const char* name;
  std::vector<KeyPress> keys;  // Enter follows
  // Compared with both the reply and the screen row, so a case must not use enclosing quotes or
  // leading blanks, which the row shows but the reply drops.
  const char* reply;
};

// The fixture already is a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Editing : public ReplyReader, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Editing, KeysEditTheLine) {
  std::vector<KeyPress> keys = GetParam().keys;
  keys.push_back(k(Key::Enter));
  EXPECT_EQ(readWith(keys), GetParam().reply);
  EXPECT_EQ(row(1), std::string("? ") + GetParam().reply);
}

// Typing starts in overwrite mode. After a, b and Left the cursor is on the b, so x replaces it
// and gives "ax"; with Insert pressed first, x goes before it and gives "axb".
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(
        EditCase{"Backspace", {c('a'), c('b'), k(Key::Backspace)}, "a"},
        EditCase{"BackspaceAtStartDoesNothing", {k(Key::Backspace), c('a')}, "a"},
        EditCase{"LeftThenOverwrite", {c('a'), c('b'), k(Key::Left), c('x')}, "ax"},
        EditCase{"InsertMode", {c('a'), c('b'), k(Key::Left), k(Key::Insert), c('x')}, "axb"},
        EditCase{"Delete", {c('a'), c('b'), c('c'), k(Key::Home), k(Key::Delete)}, "bc"},
        EditCase{
            "HomeEnd", {c('b'), k(Key::Home), k(Key::Insert), c('a'), k(Key::End), c('c')}, "abc"},
        EditCase{"RightPastEndStays", {c('a'), k(Key::Right), c('b')}, "ab"},
        EditCase{"EscapeDeletesTheLine", {c('a'), c('b'), k(Key::Escape), c('c')}, "c"},
        EditCase{
            "UpDownAndOthersAreRefused", {k(Key::Up), c('a'), k(Key::Down), k(Key::Other)}, "a"}),
    ByCaseName());

TEST_F(ReplyReader, RefusedKeysBeep) {
  readWith({k(Key::Up), k(Key::Down), c('a'), k(Key::Enter)});
  EXPECT_EQ(platform.bells(), 2);
}

TEST_F(ReplyReader, EnterEchoesALineEndAndTheCursorIsShownOnlyWhileTyping) {
  platform.answer("ab\n");
  bool sawUnderline = false;
  platform.onBlock([&](const console::VirtualPlatform::Block& b) {
    // Gathers over all waits, since one wait with the underline is enough.
    sawUnderline |= b.screen.cursorShape == console::CursorShape::Underline;
  });
  console.readReply();
  EXPECT_TRUE(sawUnderline);
  EXPECT_EQ(console.screen().row, 2);
  EXPECT_EQ(console.screen().col, 1);
  EXPECT_EQ(console.screen().cursorShape, console::CursorShape::Hidden);
}

TEST_F(ReplyReader, InsertModeShowsTheHalfBlock) {
  platform.answerKeys({k(Key::Insert), c('a'), k(Key::Enter)});
  std::vector<console::CursorShape> shapes;
  platform.onBlock(
      [&](const console::VirtualPlatform::Block& b) { shapes.push_back(b.screen.cursorShape); });
  console.readReply();
  // One wait for each of the three keys. The first shape is seen before Insert is taken, the
  // second after it.
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0], console::CursorShape::Underline);
  EXPECT_EQ(shapes[1], console::CursorShape::HalfBlock);
}

// 255 bytes fit and the last x is refused with the one beep, but Enter still submits the full
// line.
TEST_F(ReplyReader, The256thByteIsRefusedWithABeep) {
  std::vector<KeyPress> keys(256, c('x'));
  keys.push_back(k(Key::Enter));
  const std::string reply = readWith(keys);
  EXPECT_EQ(reply.size(), 255u);
  EXPECT_EQ(platform.bells(), 1);
}

// The line is full, so o can replace the first x without making it longer. The i would need a
// 256th byte and is refused, which is the single beep.
TEST_F(ReplyReader, InsertIsRefusedAtTheLimitButOverwriteIsNot) {
  std::vector<KeyPress> keys(255, c('x'));
  keys.push_back(k(Key::Home));
  keys.push_back(c('o'));
  keys.push_back(k(Key::Insert));
  keys.push_back(c('i'));
  keys.push_back(k(Key::Enter));
  const std::string reply = readWith(keys);
  EXPECT_EQ(reply, "o" + std::string(254, 'x'));
  EXPECT_EQ(platform.bells(), 1);
}

TEST_F(ReplyReader, LongLineRunsOnOverRowsAndScrolls) {
  for (int i = 0; i < 22; ++i) {
    console.printLine("filler");
  }
  // The reply starts on row 23 and needs four rows: typing scrolls twice
  // and the line end after it once more.
  std::vector<KeyPress> keys(250, c('q'));
  keys.push_back(k(Key::Enter));
  const std::string reply = readWith(keys);
  EXPECT_EQ(reply, std::string(250, 'q'));
  EXPECT_EQ(row(19), "filler");
  // The mark and the reply take 2 + 250 = 252 columns: 78 q on the first row, 80 on each of the
  // next two and 12 on the last. Three scrolls move the start from row 23 to 20, and the last
  // filler from 22 to 19.
  EXPECT_EQ(row(20), "? " + std::string(78, 'q'));
  EXPECT_EQ(row(21), std::string(80, 'q'));
  EXPECT_EQ(row(22), std::string(80, 'q'));
  EXPECT_EQ(row(23), std::string(12, 'q'));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(console.screen().row, 24);
}

// The first line is refused for its bare comma and a fresh mark is shown below the message. The
// second passes because of its quotes, which stay on the screen but not in the reply.
TEST_F(ReplyReader, CommaIsAnsweredWithRedoFromStart) {
  platform.answer("a,b\n\"a,b\"\n");
  EXPECT_EQ(console.readReply(), "a,b");
  EXPECT_EQ(row(1), "? a,b");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Redo from start");
  EXPECT_EQ(row(4), "? \"a,b\"");
}

TEST_F(ReplyReader, KeysQueuedBeforeTheReplyAreTakenFirstAndAQueuedEnterSubmits) {
  platform.pressAt(0, c('h'));
  platform.pressAt(0, c('i'));
  platform.pressAt(0, k(Key::Enter));
  console.pause(5);  // the keys were typed before it began: it runs its time
  EXPECT_GE(platform.now(), seconds(5));
  EXPECT_EQ(console.readReply(), "hi");
  EXPECT_EQ(platform.pendingAnswers(), 0u);
}

// Home puts the cursor back on the a, yet *Break* appears behind the b: it is written after the
// end of the line, not at the cursor. The z is the key that ends the wait.
TEST_F(ReplyReader, CtrlCShowsBreakThenEndsAtTheNextKey) {
  platform.answerKeys({c('a'), c('b'), k(Key::Home), k(Key::CtrlC), c('z')});
  EXPECT_THROW(console.readReply(), console::ProgramBreak);
  EXPECT_EQ(row(1), "? ab*Break*");
  EXPECT_EQ(row(2), "Hit any key to return to system");
  EXPECT_EQ(console.screen().row, 3);
  EXPECT_EQ(platform.pendingAnswers(), 0u);
}

TEST_F(ReplyReader, KeysQueuedBehindCtrlCAreThrownAway) {
  platform.pressAt(0, k(Key::CtrlC));
  platform.pressAt(0, c('x'));
  // Lets both keys reach the queue before the read starts, so the x really stands behind the
  // Ctrl-C. It is dropped, and the y answers the wait for any key.
  console.pause(1);
  platform.answer("y");
  EXPECT_THROW(console.readReply(), console::ProgramBreak);
  EXPECT_EQ(row(1), "? *Break*");
}

// The break does not throw from the pause. It waits for the read, which first prints its mark,
// hence the "? " before *Break*.
TEST_F(ReplyReader, CtrlBreakDuringAPauseActsWhenTheReplyWaitsWithAnEmptyQueue) {
  platform.pressAt(seconds(0.5), KeyPress::of(Key::CtrlBreak));
  console.pause(3);
  EXPECT_LT(platform.now(), seconds(1));  // it ended the pause like any key
  platform.answer("z");
  EXPECT_THROW(console.readReply(), console::ProgramBreak);
  EXPECT_EQ(row(1), "? *Break*");
}

// With no key to come, the read throws and does not wait forever.
TEST_F(ReplyReader, EndOfInputWhileWaitingForAKey) {
  EXPECT_THROW(console.readReply(), console::InputClosed);
}

}  // namespace
}  // namespace kradox::testing
