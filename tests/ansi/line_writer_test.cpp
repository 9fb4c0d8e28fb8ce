// The transcript's lines as a terminal shows them: each edit of the reply
// leaves the line and the cursor where the reply reader has them.
#include "ansi/line_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi/terminal_model.h"

namespace kradox::ansi {
namespace {

std::string rowText(const TerminalModel& t, int r, int cols = 80) {
  std::string s;
  for (int c = 1; c <= cols; ++c) {
    s += static_cast<char>(t.at(r, c));
  }
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TerminalModel blankTerminal(int cols = 80) {
  TerminalModel t(6, cols);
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

// The question's last line stays just above the line being edited: the
// mark starts the reply line, with what was typed ahead after it, once.
TEST(LineWriter, PutsTheMarkOnTheReplyLine) {
  for (const auto& [ahead, mark] : {std::pair<std::string, std::string>{"", "?"}, {"ab", "? ab"}}) {
    LineWriter w;
    TerminalModel t = blankTerminal();
    w.line("Do you want to (a)go right (b)wait or (c)attack");
    w.line(mark);
    w.reply(ahead, ahead.size());
    w.reply(ahead + "c", ahead.size() + 1);
    t.apply(w.take());
    EXPECT_EQ(rowText(t, 1), "Do you want to (a)go right (b)wait or (c)attack");
    EXPECT_EQ(rowText(t, 2), "? " + ahead + "c");
    EXPECT_EQ(t.row(), 2);
    EXPECT_EQ(t.col(), static_cast<int>(ahead.size()) + 4);
    w.replyEnd();
    w.line("Redo from start");
    t.apply(w.take());
    EXPECT_EQ(rowText(t, 2), "? " + ahead + "c");
    EXPECT_EQ(rowText(t, 3), "Redo from start");
  }
}

// A mark already gone to the terminal keeps its line.
TEST(LineWriter, KeepsAMarkAlreadyWritten) {
  LineWriter w;
  TerminalModel t = blankTerminal();
  w.line("?");
  t.apply(w.take());
  w.reply("a", 1);
  t.apply(w.take());
  EXPECT_EQ(rowText(t, 1), "?");
  EXPECT_EQ(rowText(t, 2), "a");
}

// A key typed, an edit position moved, a byte overwritten: only that.
TEST(LineWriter, WritesOnlyWhatAnEditChanged) {
  LineWriter w;
  w.reply(std::string(40, 'a'), 40);
  w.take();
  w.reply(std::string(40, 'a'), 39);
  EXPECT_EQ(w.take(), "\b");
  w.reply(std::string(39, 'a') + "b", 40);
  EXPECT_EQ(w.take(), "b");
  w.reply(std::string(39, 'a') + "b", 0);
  EXPECT_EQ(w.take(), std::string(40, '\b'));
  w.reply(std::string(40, 'a'), 40);  // End
  EXPECT_EQ(w.take(), std::string(39, 'a') + "a");
}

struct WideCase {
  const char* name;
  int cols;
  std::string typed;      // typed one key at a time
  std::size_t home;       // then the edit position moved here, key by key
  std::string overwrite;  // then typed over what stands there
};

class LineWriterWide : public ::testing::TestWithParam<WideCase> {};

// A reply wider than the window: after every key the line shows a window of
// the reply around the edit position, on one row that never reaches the
// last column, with the question still just above; at Enter the whole reply.
TEST_P(LineWriterWide, EditsAWindowOfTheReplyOnOneRow) {
  const WideCase& c = GetParam();
  LineWriter w;
  w.setWidth(c.cols);
  TerminalModel t = blankTerminal(c.cols);
  w.line("Nom");
  w.line("?");
  std::string text;
  std::size_t cursor = 0;
  const auto expectLine = [&](const std::string& when) {
    t.apply(w.take());
    ASSERT_FALSE(t.fault()) << when;
    EXPECT_EQ(rowText(t, 1, c.cols), "Nom") << when;
    ASSERT_EQ(t.row(), 2) << when;
    std::string shown = rowText(t, 2, c.cols);
    shown.resize(static_cast<std::size_t>(c.cols), ' ');
    ASSERT_EQ(shown.substr(0, 2), "? ") << when;
    EXPECT_EQ(shown.back(), ' ') << when << ": the last column written";
    ASSERT_GE(t.col(), 3) << when;
    const std::size_t at = static_cast<std::size_t>(t.col() - 3);
    ASSERT_LE(at, cursor) << when;
    const std::size_t from = cursor - at;
    const std::size_t cells = std::min(static_cast<std::size_t>(c.cols - 3), text.size() - from);
    EXPECT_EQ(shown.substr(2, cells), text.substr(from, cells)) << when;
  };
  for (const char ch : c.typed) {
    text += ch;
    ++cursor;
    w.reply(text, cursor);
    expectLine("typing " + text);
  }
  while (cursor > c.home) {
    w.reply(text, --cursor);
    expectLine("moving to " + std::to_string(cursor));
  }
  for (const char ch : c.overwrite) {
    text[cursor++] = ch;
    w.reply(text, cursor);
    expectLine("overwriting with " + text);
  }
  w.replyEnd();
  t.apply(w.take());
  std::string all;
  for (int r = 2; r < t.row(); ++r) {
    std::string row = rowText(t, r, c.cols);
    row.resize(static_cast<std::size_t>(c.cols), ' ');
    all += row;
  }
  all.erase(all.find_last_not_of(' ') + 1);
  EXPECT_EQ(all, "? " + text);
  EXPECT_EQ(t.col(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineWriterWide,
                         ::testing::Values(WideCase{"HundredLettersAt80", 80,
                                                    std::string(100, 'a') + "bcdefghijk", 0, "XY"},
                                           WideCase{"NameAt10", 10, "Brudle the Great", 0, "X"},
                                           WideCase{"MiddleAt10", 10, "Brudle the Great", 8, "XYZ"},
                                           WideCase{"FourColumns", 4, "Hero", 1, "a"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// After a stop and `fg` the line the cursor stands on gets the reply again.
TEST(LineWriter, WritesTheReplyAgainWhenResumed) {
  LineWriter w;
  TerminalModel t = blankTerminal();
  w.line("?");
  w.reply("Hero", 4);
  w.reply("Hero", 2);
  t.apply(w.take());
  t.apply("\r\n[1]+  Stopped\r\nfg\r\n");
  w.resume();
  w.reply("Heic", 4);
  t.apply(w.take());
  EXPECT_EQ(rowText(t, 1), "? Hero");
  EXPECT_EQ(rowText(t, 4), "? Heic");
  EXPECT_EQ(t.row(), 4);
  EXPECT_EQ(t.col(), 7);
  EXPECT_FALSE(t.fault());
}

}  // namespace
}  // namespace kradox::ansi
