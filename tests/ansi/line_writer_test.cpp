// The transcript's lines as a terminal shows them: each edit of the reply
// leaves the line and the cursor where the reply reader has them.
#include "ansi/line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi/terminal_model.h"

namespace kradox::ansi {
namespace {

std::string rowText(const TerminalModel& t, int r) {
  std::string s;
  for (int c = 1; c <= 80; ++c) {
    s += static_cast<char>(t.at(r, c));
  }
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TerminalModel blankTerminal() {
  TerminalModel t(6, 80);
  t.apply("\x1b[2J\x1b[H");
  return t;
}

TEST(LineWriter, WritesLinesTopToBottom) {
  LineWriter w;
  TerminalModel t = blankTerminal();
  w.line("WHAT IS YOUR NAME STRANGER?");
  w.line("?");
  t.apply(w.take());
  EXPECT_EQ(rowText(t, 1), "WHAT IS YOUR NAME STRANGER?");
  EXPECT_EQ(rowText(t, 2), "?");
  EXPECT_EQ(t.row(), 3);
  EXPECT_EQ(t.col(), 1);
  EXPECT_FALSE(t.fault());
}

struct Edit {
  std::string text;
  std::size_t cursor;
};

struct EditCase {
  const char* name;
  std::vector<Edit> edits;
};

class LineWriterEdits : public ::testing::TestWithParam<EditCase> {};

// After every edit the line reads as the reply and the cursor stands at the
// edit position; only CR, BS and CSI K move or erase.
TEST_P(LineWriterEdits, LeaveTheLineAsTheReplyStands) {
  LineWriter w;
  TerminalModel t = blankTerminal();
  for (const Edit& e : GetParam().edits) {
    w.reply(e.text, e.cursor);
    const std::string bytes = w.take();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\x1b') {
        EXPECT_EQ(bytes.substr(i, 3), "\x1b[K");
      }
    }
    t.apply(bytes);
    EXPECT_EQ(rowText(t, 1), e.text) << "after \"" << e.text << "\"";
    EXPECT_EQ(t.col(), static_cast<int>(e.cursor) + 1) << "after \"" << e.text << "\"";
  }
  w.replyEnd();
  t.apply(w.take());
  EXPECT_EQ(t.row(), 2);
  EXPECT_EQ(t.col(), 1);
  EXPECT_FALSE(t.fault());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineWriterEdits,
    ::testing::Values(EditCase{"Typing", {{"", 0}, {"H", 1}, {"He", 2}, {"Her", 3}, {"Hero", 4}}},
                      EditCase{"TypedAhead", {{"abc", 3}, {"abcd", 4}}},
                      EditCase{"Backspace", {{"Hero", 4}, {"Her", 3}, {"He", 2}, {"", 0}}},
                      EditCase{"LeftThenOverwrite",
                               {{"Hero", 4}, {"Hero", 3}, {"Hero", 2}, {"Heyo", 3}}},
                      EditCase{"InsertInTheMiddle", {{"abd", 3}, {"abd", 2}, {"abcd", 3}}},
                      EditCase{"HomeDelete", {{"abcd", 4}, {"abcd", 0}, {"bcd", 0}}},
                      EditCase{"EscClears", {{"long reply", 10}, {"", 0}, {"a", 1}}},
                      EditCase{"EndAfterHome", {{"abc", 3}, {"abc", 0}, {"abc", 3}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(LineWriter, EndsTheReplyLineAtItsEndWhereverTheCursorIs) {
  LineWriter w;
  TerminalModel t = blankTerminal();
  w.reply("Hero", 4);
  w.reply("Hero", 1);
  w.replyEnd();
  w.line("Hero Get ready to fight! [700 times]");
  t.apply(w.take());
  EXPECT_EQ(rowText(t, 1), "Hero");
  EXPECT_EQ(rowText(t, 2), "Hero Get ready to fight! [700 times]");
}

// A terminal that knows no sequences gets blanks and backspaces instead.
TEST(LineWriter, ErasesWithBlanksOnADumbTerminal) {
  LineWriter w(LineTraits{true, true});
  TerminalModel t = blankTerminal();
  w.reply("Hero", 4);
  w.reply("H", 1);
  const std::string bytes = w.take();
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
  t.apply(bytes);
  EXPECT_EQ(rowText(t, 1), "H");
  EXPECT_EQ(t.col(), 2);
}

// What the player typed is shown as glyphs, never as control bytes.
TEST(LineWriter, WritesOnlyPrintableText) {
  for (const bool utf8 : {false, true}) {
    LineWriter w(LineTraits{utf8, false});
    w.line(std::string("a\x07\x1b") + "\xaa" + "b");
    const std::string bytes = w.take();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (const char c : bytes.substr(0, bytes.size() - 2)) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_TRUE(b >= 0x20 && b != 0x7f) << "byte " << int(b) << (utf8 ? " in UTF-8" : "");
      if (!utf8) {
        EXPECT_LT(b, 0x7f);
      }
    }
  }
}

}  // namespace
}  // namespace kradox::ansi
