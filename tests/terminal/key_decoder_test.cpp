/*
 * Feeds byte strings to a `KeyDecoder` and compares the events it gives with tables of plain and
 * escape-coded keys, keyboard protocol events, and terminal answers and reports. `decodeAll` feeds
 * a case in one read and then runs the time-out, so a lone Esc counts as a key there. The report
 * cases are also fed one byte a read with no time-out, which shows that their own bytes complete
 * them. The single tests look at the decoder between reads, where `next` gives nothing while
 * `holdsPartial` says that bytes are waiting.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace kradox::terminal {
namespace {

using Kind = InputEvent::Kind;

InputEvent pressOf(Key k) {
  return {Kind::Press, KeyPress::of(k)};
}
// `b` is a code page byte, not a code point: e acute is expected as 0x82, though its code point is
// 0xE9.
InputEvent charOf(std::uint8_t b) {
  return {Kind::Press, KeyPress::character(b)};
}

// Everything the bytes decode to, with the lone-Esc time-out run out at the end.
std::vector<InputEvent> decodeAll(std::string_view bytes,
                                  KeyDecoder::Encoding e = KeyDecoder::Encoding::Utf8) {
  KeyDecoder d(e);
  d.feed(bytes);
  std::vector<InputEvent> out;
  while (auto ev = d.next()) {
    out.push_back(*ev);
  }
  d.expire();
  while (auto ev = d.next()) {
    out.push_back(*ev);
  }
  // One `expire` must settle everything held, even for input such as two Escs in a row.
  EXPECT_FALSE(d.holdsPartial());
  return out;
}

// One input and the full list of events it must give, in order. An empty list means the bytes are
// swallowed without a trace.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> events;
};

// gtest finds this overload through the namespace of `Case`, so it has to stay in the same one; a
// failure then prints the name instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class DecodesKeys : public ::testing::TestWithParam<Case> {};

TEST_P(DecodesKeys, AsTheTerminalMeantThem) {
  EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().events) << GetParam().name;
}

// The older encodings. In `\x1b[27;5;99~` the modifier 5 is 1 plus 4 for ctrl and 99 is the letter
// c, hence CtrlC; with 122, the letter z, it is a Suspend. A modifier on a cursor key is dropped,
// so `\x1b[1;5D` is plain Left. A character outside the code page gives one Refused. A byte that
// breaks something off is still read for itself: `\x1b[12\x03` gives just CtrlC, and `\xe2\x95z`
// gives Refused, then z.
const Case kLegacy[] = {
    {"letter", "a", {charOf('a')}},
    {"return", "\r", {pressOf(Key::Enter)}},
    {"newline from a pipe", "\n", {pressOf(Key::Enter)}},
    {"delete byte", "\x7f", {pressOf(Key::Backspace)}},
    {"ctrl h", "\x08", {pressOf(Key::Backspace)}},
    {"ctrl c byte", "\x03", {pressOf(Key::CtrlC)}},
    {"ctrl z byte asks for a stop", "\x1a", {InputEvent{Kind::Suspend}}},
    {"modifyOtherKeys ctrl z", "\x1b[27;5;122~", {InputEvent{Kind::Suspend}}},
    {"tab", "\t", {pressOf(Key::Other)}},
    {"csi cursor keys",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {pressOf(Key::Up), pressOf(Key::Down), pressOf(Key::Right), pressOf(Key::Left)}},
    {"ss3 cursor keys",
     "\x1bOA\x1bOB\x1bOC\x1bOD",
     {pressOf(Key::Up), pressOf(Key::Down), pressOf(Key::Right), pressOf(Key::Left)}},
    {"home and end, csi and ss3",
     "\x1b[H\x1b[F\x1bOH\x1bOF",
     {pressOf(Key::Home), pressOf(Key::End), pressOf(Key::Home), pressOf(Key::End)}},
    {"tilde forms (xterm, tmux, the Linux console, rxvt)",
     "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[7~\x1b[8~",
     {pressOf(Key::Home), pressOf(Key::Insert), pressOf(Key::Delete), pressOf(Key::End),
      pressOf(Key::Home), pressOf(Key::End)}},
    {"modified cursor key", "\x1b[1;5D", {pressOf(Key::Left)}},
    {"keypad enter", "\x1bOM", {pressOf(Key::Enter)}},
    {"function keys",
     "\x1bOP\x1b[15~\x1b[[A",
     {pressOf(Key::Other), pressOf(Key::Other), pressOf(Key::Other)}},
    {"alt with a letter", "\x1bx", {pressOf(Key::Other)}},
    {"modifyOtherKeys ctrl c", "\x1b[27;5;99~", {pressOf(Key::CtrlC)}},
    {"utf-8 not sign is 0xAA", "\xc2\xac", {charOf(0xAA)}},
    {"utf-8 e acute", "\xc3\xa9", {charOf(0x82)}},
    {"utf-8 box corner", "\xe2\x95\x94", {charOf(0xC9)}},
    {"no code page byte", "\xe2\x82\xac", {InputEvent{Kind::Refused}}},
    {"stray continuation byte", "\x80z", {InputEvent{Kind::Refused}, charOf('z')}},
    {"cut-off character", "\xe2\x95z", {InputEvent{Kind::Refused}, charOf('z')}},
    {"a run of keys", "ab\x1b[Dc", {charOf('a'), charOf('b'), pressOf(Key::Left), charOf('c')}},
    {"broken sequence keeps the next key", "\x1b[12\x03", {pressOf(Key::CtrlC)}},
    {"focus and paste marks are no keys", "\x1b[I\x1b[O\x1b[200~", {}},
    {"lone escape", "\x1b", {pressOf(Key::Escape)}},
    {"two escapes", "\x1b\x1b", {pressOf(Key::Escape), pressOf(Key::Escape)}},
};
INSTANTIATE_TEST_SUITE_P(Legacy, DecodesKeys, ::testing::ValuesIn(kLegacy), testing::ByCaseName());

// The fields are key code, modifiers with an event type after a colon, and text. Modifiers are 1
// plus a sum of bits: 5 is 1 + 4 for ctrl, and 69 is 1 + 64 + 4, caps lock with ctrl, which must
// still be CtrlC. Event type 2 is a repeat and gives the key again; 3 is a release and gives
// nothing. Where text is present it decides the character: `97;2;65u` has the key code of a but
// gives A.
const Case kKitty[] = {
    {"shift alone", "\x1b[57441;2u", {pressOf(Key::Modifier)}},
    {"shift released", "\x1b[57441;2:3u", {}},
    {"caps lock and num lock",
     "\x1b[57358u\x1b[57360u",
     {pressOf(Key::Modifier), pressOf(Key::Modifier)}},
    {"letter with its text", "\x1b[97;;97u", {charOf('a')}},
    {"letter released", "\x1b[97;1:3u", {}},
    {"letter repeated", "\x1b[97;1:2;97u", {charOf('a')}},
    {"shifted letter text", "\x1b[97;2;65u", {charOf('A')}},
    {"ctrl c as a key event",
     "\x1b[57442u\x1b[99;5u\x1b[57442;5:3u\x1b[99;1:3u",
     {pressOf(Key::Modifier), pressOf(Key::CtrlC)}},
    {"ctrl c with caps lock on", "\x1b[99;69u", {pressOf(Key::CtrlC)}},
    {"ctrl z asks for a stop", "\x1b[122;5u", {InputEvent{Kind::Suspend}}},
    {"ctrl z's release is nothing", "\x1b[122;5:3u", {}},
    {"ctrl with pause is break", "\x1b[57362;5u", {pressOf(Key::CtrlBreak)}},
    {"enter, backspace, escape",
     "\x1b[13u\x1b[127u\x1b[27u",
     {pressOf(Key::Enter), pressOf(Key::Backspace), pressOf(Key::Escape)}},
    {"cursor key release", "\x1b[1;1:3D", {}},
    {"delete repeated", "\x1b[3;1:2~", {pressOf(Key::Delete)}},
    {"keypad digit with text", "\x1b[57399;;48u", {charOf('0')}},
    {"keypad left", "\x1b[57417u", {pressOf(Key::Left)}},
    {"text outside the code page", "\x1b[8364;;8364u", {InputEvent{Kind::Refused}}},
    {"accented text", "\x1b[233;;233u", {charOf(0x82)}},
    {"ctrl with a letter", "\x1b[120;5u", {pressOf(Key::Other)}},
};
INSTANTIATE_TEST_SUITE_P(KittyProtocol, DecodesKeys, ::testing::ValuesIn(kKitty),
                         testing::ByCaseName());

// The two numbers after the empty key are the mode and its value: `?2026;2$y` gives 2026 and 2.
// Keyboard flags have no mode, so `?27u` gives 0 and 27. Device attributes are expected without
// any of their numbers.
const Case kAnswers[] = {
    {"keyboard protocol flags", "\x1b[?0u", {InputEvent{Kind::KittyFlags, {}, 0, 0}}},
    {"flags in force", "\x1b[?27u", {InputEvent{Kind::KittyFlags, {}, 0, 27}}},
    {"device attributes", "\x1b[?62;22c", {InputEvent{Kind::DeviceAttributes}}},
    {"synchronized output mode", "\x1b[?2026;2$y", {InputEvent{Kind::ModeReport, {}, 2026, 2}}},
    {"secondary attributes are ignored", "\x1b[>1;10;0c", {}},
};
INSTANTIATE_TEST_SUITE_P(Answers, DecodesKeys, ::testing::ValuesIn(kAnswers),
                         testing::ByCaseName());

// A terminal's answers and reports, whenever they come, are no keys: each
// case is followed by the letter a, which must come through as itself,
// whether the bytes come in one read or one byte a read.
struct ReportCase {
  const char* name;
  std::string bytes;
  std::vector<InputEvent> events;  // before the a
  // Cases that leave this out are decoded as UTF-8.
  KeyDecoder::Encoding encoding = KeyDecoder::Encoding::Utf8;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

class DropsReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(DropsReports, WholeAndByteByByte) {
  const ReportCase& c = GetParam();
  std::vector<InputEvent> want = c.events;
  // The a marks where the report ends: a decoder that stops too late swallows it, and one that
  // stops too early lets leftover bytes through ahead of it.
  want.push_back(charOf('a'));
  const std::string bytes = c.bytes + "a";
  EXPECT_EQ(decodeAll(bytes, c.encoding), want) << "in one read";
  // No time-out runs in this half, so a report has to be finished by its own last byte. After
  // `\x1b` or `\x1b[` the decoder must still wait, or the start of a report would come out as a
  // key.
  KeyDecoder d(c.encoding);
  std::vector<InputEvent> got;
  for (const char b : bytes) {
    d.feed(std::string_view(&b, 1));
    while (auto ev = d.next()) {
      got.push_back(*ev);
    }
  }
  EXPECT_EQ(got, want) << "one byte a read";
  EXPECT_FALSE(d.holdsPartial());
}

// gtest takes no blanks or punctuation in a test name, so those become underscores: "8-bit osc in
// latin-1" turns into "8_bit_osc_in_latin_1". Two names that differ only in such characters would
// clash, and gtest wants each one unique. The cast is needed because `isalnum` is undefined for a
// negative char.
std::string reportName(const ::testing::TestParamInfo<ReportCase>& info) {
  std::string n;
  for (const char* p = info.param.name; *p != 0; ++p) {
    n += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
  }
  return n;
}

constexpr auto kLatin1 = KeyDecoder::Encoding::Latin1;

// Some literals are cut after an introducer because a hex escape takes every hex digit that
// follows, so `\x9d` and 11 must not touch. An old-style mouse click is `\x1b[M` and three more
// characters, which must not be typed; in UTF-8 `\xc3\x80` counts as one of them. A cursor style
// answer gives its number, so `1$r2 q` yields 2, while `0$r` yields nothing.
const ReportCase kReports[] = {
    {"osc colour ended by st", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
    {"osc colour ended by bel", "\x1b]10;rgb:ffff/ffff/ffff\x07", {}},
    {"osc title with utf-8", "\x1b]lt\xc3\xaftle \xe2\x82\xac\x1b\\", {}},
    {"osc longer than any key", "\x1b]4;1;" + std::string(5000, 'f') + "\x07", {}},
    {"dcs version", "\x1bP>|xterm(379)\x1b\\", {}},
    {"dcs cursor style", "\x1bP1$r2 q\x1b\\", {InputEvent{Kind::CursorStyle, {}, 0, 2}}},
    {"dcs cursor style ended by bel", "\x1bP1$r6 q\x07", {InputEvent{Kind::CursorStyle, {}, 0, 6}}},
    {"dcs setting not known", "\x1bP0$r\x1b\\", {}},
    {"dcs capability", "\x1bP1+r544e=787465726d\x1b\\", {}},
    {"apc graphics answer", "\x1b_Gi=31;OK\x1b\\", {}},
    {"pm", "\x1b^private\x1b\\", {}},
    {"sos", "\x1bXstart of string\x07", {}},
    {"8-bit osc in latin-1",
     "\x9d"
     "11;rgb:0/0/0\x9c",
     {},
     kLatin1},
    {"8-bit dcs in latin-1",
     "\x90"
     "1$r4 q\x9c",
     {InputEvent{Kind::CursorStyle, {}, 0, 4}},
     kLatin1},
    {"8-bit apc in latin-1, 7-bit st", "\x9fGi=1;OK\x1b\\", {}, kLatin1},
    {"8-bit csi answer in latin-1", "\x9b?62;22c", {InputEvent{Kind::DeviceAttributes}}, kLatin1},
    {"8-bit position report in latin-1",
     "\x9b"
     "12;40R",
     {},
     kLatin1},
    {"raw 8-bit osc in utf-8",
     "\x9d"
     "11;rgb:0/0/0\x9c",
     {}},
    {"raw 8-bit pm and sos in utf-8", "\x9ex\x9c\x98y\x9c", {}},
    {"utf-8 encoded osc",
     "\xc2\x9d"
     "11;rgb:0/0/0\xc2\x9c",
     {}},
    {"utf-8 encoded dcs",
     "\xc2\x90"
     "1$r3 q\xc2\x9c",
     {InputEvent{Kind::CursorStyle, {}, 0, 3}}},
    {"utf-8 encoded csi report",
     "\xc2\x9b"
     "12;40R",
     {}},
    {"stray 8-bit st", "\x9c\xc2\x9c", {}},
    {"x10 mouse click", "\x1b[M !!\x1b[M#!!", {}},
    {"x10 mouse far right in utf-8 mode", "\x1b[M \xc3\x80!", {}},
    {"x10 mouse in latin-1", "\x1b[M \xe0\xff", {}, kLatin1},
    {"sgr mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {}},
    {"urxvt mouse", "\x1b[32;10;5M", {}},
    {"focus in and out", "\x1b[I\x1b[O", {}},
    {"cursor position report", "\x1b[12;40R", {}},
    {"extended cursor position report", "\x1b[?12;40;1R", {}},
    {"window size reports", "\x1b[8;25;80t\x1b[4;400;640t\x1b[3;0;0t\x1b[1t", {}},
    {"status report", "\x1b[0n", {}},
    {"ansi mode report", "\x1b[4;2$y", {}},
    {"terminal parameters", "\x1b[2;1;1;112;112;1;0x", {}},
    {"secondary and tertiary attributes", "\x1b[>41;379;0c\x1bP!|00000000\x1b\\", {}},
    {"late answers of a kitty-like terminal",
     "\x1b[?0u\x1b[?2026;2$y\x1bP1$r1 q\x1b\\\x1b[?62;c",
     {InputEvent{Kind::KittyFlags, {}, 0, 0}, InputEvent{Kind::ModeReport, {}, 2026, 2},
      InputEvent{Kind::CursorStyle, {}, 0, 1}, InputEvent{Kind::DeviceAttributes}}},
    {"late answers of an xterm-like terminal",
     "\x1b[?2026;0$y\x1bP1$r2 q\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
     {InputEvent{Kind::ModeReport, {}, 2026, 0}, InputEvent{Kind::CursorStyle, {}, 0, 2},
      InputEvent{Kind::DeviceAttributes}}},
    {"paste marks around the pasted text", "\x1b[200~hi\x1b[201~", {charOf('h'), charOf('i')}},
    // A string broken off: the sequence that breaks it is read as itself.
    {"string broken off by a key", "\x1b]11;rgb\x1b[D", {pressOf(Key::Left)}},
    {"string cancelled", "\x1b]11;\x18", {}},
};
INSTANTIATE_TEST_SUITE_P(Reports, DropsReports, ::testing::ValuesIn(kReports), reportName);

// No more bytes came in time: what the held bytes were taken for.
TEST(KeyDecoder, TakesWhatIsHeldAsItStandsWhenNothingMoreComes) {
  // Esc with one character after it can be Alt with that key, so it gives Other. Anything longer,
  // such as `\x1b[12;4`, can no longer be a keystroke and is dropped. An 8-bit introducer holds no
  // Esc, so even alone it stands for no key.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> events;
  } cases[] = {
      {"a lone esc is the esc key", "\x1b", {pressOf(Key::Escape)}},
      {"esc [ alone is alt with [", "\x1b[", {pressOf(Key::Other)}},
      {"esc p alone is alt with p", "\x1bP", {pressOf(Key::Other)}},
      {"esc ] alone is alt with ]", "\x1b]", {pressOf(Key::Other)}},
      {"an 8-bit introducer alone is nothing", "\x9d", {}},
      {"an 8-bit csi alone is nothing", "\x9b", {}},
      {"a utf-8 encoded csi alone is nothing", "\xc2\x9b", {}},
      {"a string cut off is dropped", "\x1b]11;rgb:00", {}},
      {"a string cut at its st is dropped", "\x1bP1$r2 q\x1b", {}},
      {"a report cut off is dropped", "\x1b[12;4", {}},
      {"a mouse click cut off is dropped", "\x1b[M !", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.events) << c.name;
  }
}

// `holdsKeyStart` is true only when the held bytes can no longer turn into a report. `\x1bO` can
// only go on to a key and `\xc3` only to a character, but `\x1b[` may still open a position
// report, and `\xc2` may be the first half of a control such as `\xc2\x9b`. Each input is
// unfinished, so `next` must give nothing and the bytes must stay held.
TEST(KeyDecoder, OnlyBytesThatCanOnlyBeAKeyAreAKeysStart) {
  const struct {
    std::string held;
    bool keyStart;
    KeyDecoder::Encoding encoding = KeyDecoder::Encoding::Utf8;
  } cases[] = {
      {"\x1b", false},    {"\x1b[", false},         {"\x1b[1;5", false}, {"\x1b[?", false},
      {"\x1bP1$", false}, {"\x1b]", false},         {"\x1b[M", false},   {"\x9b", false},
      {"\xc2", false},    {"\x1bO", true},          {"\x1b[[", true},    {"\xc3", true},
      {"\xe2\x95", true}, {"\x1b", false, kLatin1},
  };
  for (const auto& c : cases) {
    KeyDecoder d(c.encoding);
    d.feed(c.held);
    EXPECT_FALSE(d.next());
    EXPECT_TRUE(d.holdsPartial());
    EXPECT_EQ(d.holdsKeyStart(), c.keyStart) << ::testing::PrintToString(c.held);
  }
}

// The same decoder goes through both outcomes of a held Esc, so the second half also shows that
// the finished sequence left nothing behind.
TEST(KeyDecoder, HoldsAnEscapeUntilMoreBytesOrTheTimeOut) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_FALSE(d.next());
  EXPECT_TRUE(d.holdsPartial());
  d.feed("[A");  // the rest of the sequence came in a later read
  EXPECT_EQ(d.next(), pressOf(Key::Up));
  EXPECT_FALSE(d.holdsPartial());

  d.feed("\x1b");
  EXPECT_FALSE(d.next());
  d.expire();
  EXPECT_EQ(d.next(), pressOf(Key::Escape));
  EXPECT_FALSE(d.holdsPartial());
}

// The finished x must not wait for the character after it, and the lone first byte must not be
// refused just because the read ended there.
TEST(KeyDecoder, WaitsForTheRestOfASplitCharacter) {
  KeyDecoder d;
  d.feed("x\xc2");
  EXPECT_EQ(d.next(), charOf('x'));
  EXPECT_FALSE(d.next());
  EXPECT_TRUE(d.holdsPartial());
  d.feed("\xac");
  EXPECT_EQ(d.next(), charOf(0xAA));
}

TEST(KeyDecoder, RecoversFromAnyJunk) {
  // Random bytes in random reads, time-outs now and then: afterwards a
  // plain key still comes through as itself.
  std::mt19937 rng(7);
  // The fixed seed repeats the same bytes on each run with a given library, so a failure can be
  // reproduced. Each round starts a new decoder, and about one read in three is followed by a
  // time-out, so that junk is cut off at many different points.
  for (int round = 0; round < 200; ++round) {
    KeyDecoder d;
    for (int chunk = 0; chunk < 20; ++chunk) {
      std::string bytes(std::uniform_int_distribution<std::size_t>(1, 16)(rng), '\0');
      for (char& c : bytes) {
        // Drawn as int, since `uniform_int_distribution` is not defined for char types.
        c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
      }
      d.feed(bytes);
      while (d.next()) {
      }
      if (rng() % 3 == 0) {
        d.expire();
        while (d.next()) {
        }
      }
    }
    // Settles whatever the last read left open; otherwise the q could be taken for the rest of a
    // sequence or string.
    d.expire();
    while (d.next()) {
    }
    ASSERT_FALSE(d.holdsPartial());
    d.feed("q");
    EXPECT_EQ(d.next(), charOf('q'));
  }
}

TEST(KeyDecoder, LatinOneBytesAreCharacters) {
  // These bytes need no lead byte here, though in UTF-8 0xAC alone would be a stray continuation
  // byte. The parentheses around the expected vector keep the macro from splitting it at the comma
  // inside the braces.
  EXPECT_EQ(decodeAll("\xac\xe9", KeyDecoder::Encoding::Latin1),
            (std::vector<InputEvent>{charOf(0xAA), charOf(0x82)}));
}

}  // namespace
}  // namespace kradox::terminal
