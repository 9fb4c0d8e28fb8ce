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

// Reads as they came; "" stands for the lone-Esc wait running out.
std::vector<Item> itemsOf(const std::vector<std::string>& reads, bool early = true) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.setEarlyKeyDown(early);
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

TEST(KeyStream, NotesTheTerminalsAnswers) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
  s.feed("\x1b[?0u\x1b[?2026;2$y\x1bP1$r");
  s.feed("4 q\x1b\\\x1b[?62;22c");
  EXPECT_TRUE(s.kittyAnswered);
  EXPECT_TRUE(s.syncAnswered);
  EXPECT_TRUE(s.attributesSeen);
  EXPECT_EQ(s.cursorStyle, 4);
  while (const auto k = s.nextKey()) {
    EXPECT_NE(k->key.key, Key::Char) << "an answer typed as a key";
  }
}

TEST(KeyStream, AnUnknownSettingIsNoStyle) {
  KeyStream s(KeyDecoder::Encoding::Utf8);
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
