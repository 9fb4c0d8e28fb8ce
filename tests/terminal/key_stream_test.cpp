// The key-down of a key comes once its bytes can only be a key; the key
// itself once known. Answers raise none.
#include "terminal/key_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kradox::terminal {
namespace {

using Item = KeyStream::Item;

// Reads as they came; "" stands for the lone-Esc wait running out. With
// `due`, the queries were written and their answers have not come.
std::vector<Item> itemsOf(const std::vector<std::string>& reads, bool early = true,
                          bool due = true) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.setEarlyKeyDown(early);
  if (due) {
    s.expectAnswers();
  }
  std::vector<Item> out;
  for (const std::string& r : reads) {
    if (r.empty()) {
      s.expire();
    } else {
      s.feed(r);
    }
    while (const auto k = s.nextKey()) {
      out.push_back(*k);
    }
  }
  return out;
}

}  // namespace

void PrintTo(const KeyStream::Item& i, std::ostream* os) {
  *os << "{key " << static_cast<int>(i.key.key) << " byte " << static_cast<int>(i.key.byte)
      << (i.keyDown ? " down}" : " late}");
}

namespace {

const Item kDown{KeyPress::of(Key::Modifier), true};
Item late(Key k) {
  return {KeyPress::of(k), false};
}
Item pressed(KeyPress k) {
  return {k, true};
}

TEST(KeyStream, RaisesTheKeyDownOnceTheBytesCanOnlyBeAKey) {
  const struct {
    const char* name;
    std::vector<std::string> reads;
    std::vector<Item> items;
    bool early = true;
  } cases[] = {
      {"a letter", {"a"}, {pressed(KeyPress::character('a'))}},
      // A lone Esc may begin an answer: its key-down waits for its wait.
      {"a lone Esc", {"\x1b", ""}, {pressed(KeyPress::of(Key::Escape))}},
      {"Left in one read", {"\x1b[D"}, {pressed(KeyPress::of(Key::Left))}},
      {"Left in two reads", {"\x1b", "[D"}, {pressed(KeyPress::of(Key::Left))}},
      {"Left in three reads", {"\x1b", "[", "D"}, {pressed(KeyPress::of(Key::Left))}},
      {"an SS3 key in two reads", {"\x1bO", "A"}, {kDown, late(Key::Up)}},
      {"the Linux console's F1 in two reads", {"\x1b[[", "A"}, {kDown, late(Key::Other)}},
      {"a letter, then an Esc",
       {"x\x1b", ""},
       {pressed(KeyPress::character('x')), pressed(KeyPress::of(Key::Escape))}},
      {"two Escs",
       {"\x1b\x1b", ""},
       {pressed(KeyPress::of(Key::Escape)), pressed(KeyPress::of(Key::Escape))}},
      {"an arrow, then a key of its own",
       {"\x1b[", "Dy"},
       {pressed(KeyPress::of(Key::Left)), pressed(KeyPress::character('y'))}},
      {"a sequence broken off",
       {"\x1b[", "1\x01y"},
       {pressed(KeyPress::of(Key::Other)), pressed(KeyPress::character('y'))}},
      {"a character in two reads", {"\xc3", "\xa9"}, {kDown, {KeyPress::character(0x82), false}}},
      {"Alt with the first byte of a control string",
       {"\x1bP", ""},
       {pressed(KeyPress::of(Key::Other))}},
      // Answers split anywhere raise nothing, and what follows is a key.
      {"the cursor style's answer after its Esc",
       {"\x1b", "P1$r2 q\x1b\\", "z"},
       {pressed(KeyPress::character('z'))}},
      {"the cursor style's answer at its end", {"\x1bP1$r2 q\x1b", "\\"}, {}},
      {"the device attributes after Esc [", {"\x1b[", "?62;22c"}, {}},
      {"a colour answer in three reads", {"\x1b]", "11;rgb:0000/", "0000/0000\x07"}, {}},
      {"a mouse click after its CSI", {"\x1b[M", " !!"}, {}},
      {"a position report after its Esc", {"\x1b", "[12;40R"}, {}},
      {"a 3-byte character cut by the reads",
       {"\xe2\x95", "\x94"},
       {kDown, {KeyPress::character(0xC9), false}}},
      // The keyboard protocol's presses come whole; its releases are bytes too.
      {"the protocol's a in two reads",
       {"\x1b[97", ";;97u", "\x1b[97;1:3u"},
       {pressed(KeyPress::character('a'))},
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(itemsOf(c.reads, c.early), c.items) << c.name;
  }
}

// Once the device attributes have come no answer is due: a lone Esc keys
// down at its first byte, and its rest, if it comes within the wait, still
// makes one key or report.
TEST(KeyStream, ALoneEscKeysDownAtOnceOnceNoAnswerIsDue) {
  const struct {
    const char* name;
    std::vector<std::string> reads;
    std::vector<Item> items;
  } cases[] = {
      {"a lone Esc", {"\x1b", ""}, {kDown, late(Key::Escape)}},
      {"Left in two reads", {"\x1b", "[D"}, {kDown, late(Key::Left)}},
      {"Left in one read", {"\x1b[D"}, {pressed(KeyPress::of(Key::Left))}},
      {"a report unasked in one read, then a letter",
       {"\x1bP1$r2 q\x1b\\", "z"},
       {pressed(KeyPress::character('z'))}},
      {"a report unasked split after its Esc", {"\x1b", "[12;40R"}, {kDown}},
      {"two Escs",
       {"\x1b\x1b", ""},
       {pressed(KeyPress::of(Key::Escape)), kDown, late(Key::Escape)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(itemsOf(c.reads, true, false), c.items) << c.name;
  }
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.expectAnswers();
  s.feed("\x1b[?62;22c\x1b");
  EXPECT_FALSE(s.answersDue());
  EXPECT_EQ(s.nextKey(), kDown);
}

// Right after an Esc was taken alone, what makes with it one whole sequence
// was that sequence's rest, come late: dropped, not typed. Anything else,
// and the rest that comes too late, is typed.
TEST(KeyStream, TheRestOfASequenceAfterItsEscWasTakenIsDropped) {
  const auto typed = [](const std::vector<std::string>& reads, bool forget = false) {
    KeyStream s(KeyDecoder::Encoding::Utf8);
    std::string out;
    for (const std::string& r : reads) {
      if (r.empty()) {
        s.expire();
        continue;
      }
      if (forget) {
        s.forgetLoneEscape();
      }
      s.feed(r);
      s.expire();  // each read stands alone
    }
    while (const auto k = s.nextKey()) {
      if (k->key.key == Key::Char) {
        out += static_cast<char>(k->key.byte);
      } else if (k->key.key == Key::Escape) {
        out += "<Esc>";
      } else if (k->key.key != Key::Modifier) {
        out += "<key>";
      }
    }
    return out;
  };
  const struct {
    const char* name;
    std::vector<std::string> reads;
    std::string typed;
  } cases[] = {
      {"an arrow's rest", {"\x1b", "", "[D"}, "<Esc>"},
      {"a modified arrow's rest", {"\x1b", "", "[1;5D"}, "<Esc>"},
      {"an SS3 key's rest", {"\x1b", "", "OA"}, "<Esc>"},
      {"a graphics answer's rest", {"\x1b", "", "_Gi=31;OK\x1b\\"}, "<Esc>"},
      {"a colour report's rest, ended by BEL", {"\x1b", "", "]11;rgb:0/0/0\x07"}, "<Esc>"},
      {"a position report's rest, then letters", {"\x1b", "", "[12;40Rab"}, "<Esc>ab"},
      {"a bracket typed alone", {"\x1b", "", "["}, "<Esc>["},
      {"a capital O typed alone", {"\x1b", "", "O"}, "<Esc>O"},
      {"a word", {"\x1b", "", "Hero"}, "<Esc>Hero"},
      {"a string never ended", {"\x1b", "", "_Gi=31"}, "<Esc>_Gi=31"},
      {"only the read right after the Esc", {"\x1b", "", "a", "[D"}, "<Esc>a[D"},
      {"an Esc with a key after it", {"\x1bx", "[D"}, "<key>[D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typed(c.reads), c.typed) << c.name;
  }
  EXPECT_EQ(typed({"\x1b", "", "[D"}, true), "<Esc>[D") << "a rest too late";
}

TEST(KeyStream, NotesTheTerminalsAnswers) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.expectAnswers();
  EXPECT_TRUE(s.answersDue());
  s.feed("\x1b[?0u\x1b[?2026;2$y\x1bP1$r");
  s.feed("4 q\x1b\\\x1b[?62;22c");
  EXPECT_TRUE(s.takeNewAnswers());
  EXPECT_FALSE(s.takeNewAnswers());
  EXPECT_TRUE(s.kittyAnswered);
  EXPECT_TRUE(s.syncAnswered);
  EXPECT_TRUE(s.attributesSeen);
  EXPECT_FALSE(s.answersDue());
  EXPECT_EQ(s.cursorStyle, 4);
  while (const auto k = s.nextKey()) {
    EXPECT_NE(k->key.key, Key::Char) << "an answer typed as a key";
  }
}

// Answers count only while due: the same bytes after the device attributes,
// or with nothing asked, change nothing.
TEST(KeyStream, AnswersThatComeUnaskedAreNotNoted) {
  for (const bool asked : {false, true}) {
    KeyStream s(KeyDecoder::Encoding::Utf8);
    if (asked) {
      s.expectAnswers();
      s.feed("\x1b[?62;22c");
      EXPECT_TRUE(s.takeNewAnswers());
    }
    s.feed("\x1b[?0u\x1b[?2026;2$y\x1bP1$r4 q\x1b\\");
    EXPECT_FALSE(s.takeNewAnswers());
    EXPECT_FALSE(s.kittyAnswered);
    EXPECT_FALSE(s.syncAnswered);
    EXPECT_FALSE(s.cursorStyle);
    EXPECT_EQ(s.attributesSeen, asked);
  }
}

TEST(KeyStream, AnUnknownSettingIsNoStyle) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.expectAnswers();
  s.feed("\x1bP0$r\x1b\\\x1b[?62c");
  EXPECT_FALSE(s.cursorStyle);
  EXPECT_TRUE(s.attributesSeen);
}

// Ctrl+Z is no key: it raises no key-down (a pause it stops goes on by the
// clock) and types nothing, and it asks for one stop.
TEST(KeyStream, CtrlZAsksForAStopAndIsNoKey) {
  for (const bool early : {true, false}) {
    KeyStream s(KeyDecoder::Encoding::Utf8);
    s.setEarlyKeyDown(early);
    s.feed(early ? "a\x1a" : "\x1b[97u\x1b[122;5u\x1b[122;5:3u");
    EXPECT_TRUE(s.takeSuspend());
    EXPECT_FALSE(s.takeSuspend());
    const auto k = s.nextKey();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->key, KeyPress::character('a'));
    EXPECT_FALSE(s.nextKey());
  }
}

TEST(KeyStream, RefusedCharactersRingOnce) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.feed("\xe2\x82\xac\xe2\x82\xac");  // two euro signs: not in the code page
  EXPECT_TRUE(s.takeRefused());
  EXPECT_FALSE(s.takeRefused());
  int presses = 0;
  while (s.nextKey()) {
    ++presses;
  }
  EXPECT_EQ(presses, 2);
}

}  // namespace
}  // namespace kradox::terminal
