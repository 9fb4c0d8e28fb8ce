/*
 * Checks the text of a recording: the escaping of JSON strings, the header line and the output
 * event lines. A table pairs raw bytes with the exact JSON expected for them, and the header and
 * events are compared byte for byte, line end included. The last test sends bytes through
 * outputEvent() and back through readEvent(), so writer and reader must agree on the escapes.
 */
#include "record/asciicast.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "record/cast_reader.h"
#include "support/case_names.h"

namespace kradox::record {
namespace {

// One row of the table: `bytes` goes into jsonString(), and `json` is the whole result with its
// surrounding quotes.
struct Escape {
  const char* name;
  std::string bytes;
  std::string json;
};

// The expected JSON, as a test's name shows it (in ASCII).
void PrintTo(const Escape& e, std::ostream* os) {
  // GoogleTest finds PrintTo() by the argument's type. A plain char may be signed, so the byte
  // 0xC2 could be negative and pass for ASCII without the cast, and would print as ffffffc2
  // without the mask.
  for (const char c : e.json) {
    if (static_cast<unsigned char>(c) < 0x80) {
      *os << c;
    } else {
      *os << "<" << std::hex << (static_cast<unsigned>(c) & 0xFFu) << std::dec << ">";
    }
  }
}

class JsonStringTable : public ::testing::TestWithParam<Escape> {};

TEST_P(JsonStringTable, EscapesWhatJsonNeedsAndKeepsValidUtf8) {
  EXPECT_EQ(jsonString(GetParam().bytes), GetParam().json);
}

const Escape kEscapes[] = {
    {"empty", "", R"("")"},
    {"plain", "Hero", R"("Hero")"},
    {"quotes", "say \"hi\"", R"("say \"hi\"")"},
    {"backslashes", R"(\\==   ==//)", R"("\\\\==   ==//")"},
    {"controls with short forms", "\x1b[2J\r\n\a\b\t", R"("\u001b[2J\r\n\u0007\b\t")"},
    {"nul unit separator and delete", std::string("\0\x1f\x7f", 3), R"("\u0000\u001f\u007f")"},
    {"valid utf-8", "\xc2\xac \xe2\x96\x88 \xf0\x9f\x98\x80",
     "\"\xc2\xac \xe2\x96\x88 \xf0\x9f\x98\x80\""},
    // Not UTF-8: a lone continuation byte, a Latin-1 byte, a sequence cut
    // short, an overlong form, a surrogate, a value past U+10FFFF.
    {"lone continuation byte", "\x80", R"("\ufffd")"},
    {"latin-1 byte",
     "a\xaa"
     "b",
     R"("a\ufffdb")"},
    {"cut short", "\xe2\x96", R"("\ufffd\ufffd")"},
    {"overlong", "\xc0\xaf", R"("\ufffd\ufffd")"},
    {"overlong of three", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
    {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
    {"past u+10ffff", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTable, ::testing::ValuesIn(kEscapes),
                         testing::ByCaseName());

TEST(CastHeader, SaysTheSizeTheStartTheTitleAndTerm) {
  CastHeader h;
  h.timestamp = 1766400000;
  h.title = "Kradox Fighter";
  h.term = "xterm-256color";
  EXPECT_EQ(castHeader(h), R"({"version": 2, "width": 80, "height": 25, "timestamp": 1766400000, )"
                           R"("title": "Kradox Fighter", "env": {"TERM": "xterm-256color"}})"
                           "\n");
  // Without a terminal name the whole env object is left out, not written with an empty TERM.
  h.term.clear();
  EXPECT_EQ(castHeader(h), R"({"version": 2, "width": 80, "height": 25, "timestamp": 1766400000, )"
                           R"("title": "Kradox Fighter"})"
                           "\n");
}

TEST(OutputEvent, IsTheSecondsSinceTheStartAndTheBytes) {
  EXPECT_EQ(outputEvent(0, "a"), "[0.000000, \"o\", \"a\"]\n");
  EXPECT_EQ(outputEvent(1'500'000, "\x1b[H"), "[1.500000, \"o\", \"\\u001b[H\"]\n");
  // Times come in microseconds and are written as plain seconds with six decimals. This one is
  // above 2147483647, so it also needs more than a signed 32-bit count.
  EXPECT_EQ(outputEvent(3'725'000'001, "x"), "[3725.000001, \"o\", \"x\"]\n");
  // A clock that steps back never makes time run backwards in the file.
  EXPECT_EQ(outputEvent(-5, "x"), "[0.000000, \"o\", \"x\"]\n");
}

// The bytes must be valid UTF-8 for this to hold, since anything else is replaced on writing and
// cannot be read back.
TEST(OutputEvent, ReadsBackAsTheBytes) {
  const std::string bytes = "\x1b[?25h\x1b[1;1H\"\\\r\n\xe2\x96\x88\x07";
  const ReadEvent e = readEvent(outputEvent(2'000'000, bytes));
  EXPECT_EQ(e.time, 2.0);
  EXPECT_EQ(e.bytes, bytes);
}

}  // namespace
}  // namespace kradox::record
