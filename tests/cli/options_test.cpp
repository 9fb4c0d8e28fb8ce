/*
 * Checks how the program reads its command line and what it prints about itself. Tables of rows
 * drive the parameterised tests: a row holds the input and the expected result, and one test body
 * compares the two for whichever row it gets. The PrintTo overloads let GoogleTest describe a
 * failing row by its arguments or text. Plain tests cover what does not fit a table: random bytes
 * through the escaping, the speech rate, and the usage and version texts. No state passes between
 * tests, so they can run in any order.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_names.h"

namespace kradox::cli {
namespace {

using Action = Options::Action;

// The rows fill this by position, so a new field belongs at the end or every row shifts.
struct Case {
  const char* name;
  std::vector<std::string_view> args;
  Action action;
  std::string recordPath;  // empty: none
  bool force = false;
  // Compared whole, so a reworded message fails its row; empty means there must be no message.
  std::string error;
};

// The arguments, as a test's name shows them.
void PrintTo(const Case& c, std::ostream* os) {
  *os << "[";
  // Arguments are not quoted: an empty one shows only as an extra space, so "--record" and ""
  // print as "[ --record  ]".
  for (const std::string_view arg : c.args) {
    *os << " " << arg;
  }
  *os << " ]";
}

class OptionsTable : public ::testing::TestWithParam<Case> {};

TEST_P(OptionsTable, ReadsTheCommandLine) {
  const Case& c = GetParam();
  const Options o = parseOptions(c.args);
  EXPECT_EQ(o.action, c.action);
  // An absent path and an empty one compare equal here.
  EXPECT_EQ(o.recordPath.value_or(""), c.recordPath);
  EXPECT_EQ(o.force, c.force);
  EXPECT_EQ(o.error, c.error);
}

// Where the outcome is Help, Version or Fail, the expected path is empty and force is false, even
// if the line gave them: "--record a.cast --help" expects no path, and "--force" alone expects
// force to be false. Only Play rows carry those values.
const Case kCases[] = {
    {"no arguments", {}, Action::Play, "", false, ""},
    {"help", {"--help"}, Action::Help, "", false, ""},
    {"version", {"--version"}, Action::Version, "", false, ""},
    // The first of --help and --version wins, once every argument is sound:
    // a wrong one refuses the line wherever they stand.
    {"version before help", {"--version", "--help"}, Action::Version, "", false, ""},
    {"help version", {"--help", "--version"}, Action::Help, "", false, ""},
    {"record a cast help", {"--record", "a.cast", "--help"}, Action::Help, "", false, ""},
    {"help before a wrong option",
     {"--help", "--bogus"},
     Action::Fail,
     "",
     false,
     "unknown option '--bogus'"},
    {"wrong option before help",
     {"--bogus", "--help"},
     Action::Fail,
     "",
     false,
     "unknown option '--bogus'"},
    {"version record",
     {"--version", "--record"},
     Action::Fail,
     "",
     false,
     "option '--record' needs a file name"},
    {"help force",
     {"--help", "--force"},
     Action::Fail,
     "",
     false,
     "option '--force' goes with '--record FILE' or '--transcript FILE'"},
    {"version help me",
     {"--version", "--help=me"},
     Action::Fail,
     "",
     false,
     "option '--help' takes no argument"},
    {"help play", {"--help", "play"}, Action::Fail, "", false, "unexpected argument 'play'"},
    {"help help",
     {"--help", "--", "--help"},
     Action::Fail,
     "",
     false,
     "unexpected argument '--help'"},
    {"short h", {"-h"}, Action::Help, "", false, ""},
    {"short V", {"-V"}, Action::Version, "", false, ""},
    {"short V before a wrong option",
     {"-V", "--bogus"},
     Action::Fail,
     "",
     false,
     "unknown option '--bogus'"},
    {"short options together", {"-hV"}, Action::Fail, "", false, "unknown option '-hV'"},
    {"short lower v", {"-v"}, Action::Fail, "", false, "unknown option '-v'"},
    {"cut short help", {"--hel"}, Action::Fail, "", false, "unknown option '--hel'"},
    {"help with a value",
     {"--help=me"},
     Action::Fail,
     "",
     false,
     "option '--help' takes no argument"},
    {"force with a value",
     {"--force=yes", "--record", "a"},
     Action::Fail,
     "",
     false,
     "option '--force' takes no argument"},
    {"record without a name",
     {"--record"},
     Action::Fail,
     "",
     false,
     "option '--record' needs a file name"},
    {"record with an empty value",
     {"--record="},
     Action::Fail,
     "",
     false,
     "option '--record' needs a file name"},
    {"record with an empty name",
     {"--record", ""},
     Action::Fail,
     "",
     false,
     "option '--record' needs a file name"},
    // A forgotten name does not turn the next option into one.
    {"record before force",
     {"--record", "--force"},
     Action::Fail,
     "",
     false,
     "option '--record' needs a file name"},
    {"record before help",
     {"--record", "--help"},
     Action::Fail,
     "",
     false,
     "option '--record' needs a file name"},
    {"record and a name", {"--record", "game.cast"}, Action::Play, "game.cast", false, ""},
    {"record with a value", {"--record=game.cast"}, Action::Play, "game.cast", false, ""},
    {"record with a value like an option",
     {"--record=-odd.cast"},
     Action::Play,
     "-odd.cast",
     false,
     ""},
    {"record then force",
     {"--record", "game.cast", "--force"},
     Action::Play,
     "game.cast",
     true,
     ""},
    {"force then record",
     {"--force", "--record", "game.cast"},
     Action::Play,
     "game.cast",
     true,
     ""},
    {"the last record wins",
     {"--record", "a.cast", "--record", "b.cast"},
     Action::Play,
     "b.cast",
     false,
     ""},
    {"force alone",
     {"--force"},
     Action::Fail,
     "",
     false,
     "option '--force' goes with '--record FILE' or '--transcript FILE'"},
    {"an argument", {"play"}, Action::Fail, "", false, "unexpected argument 'play'"},
    {"a lone dash", {"-"}, Action::Fail, "", false, "unexpected argument '-'"},
    // "--" ends the options: what follows is an argument, and the game takes none.
    {"double dash alone", {"--"}, Action::Play, "", false, ""},
    {"double dash after record", {"--record", "a.cast", "--"}, Action::Play, "a.cast", false, ""},
    {"help after double dash",
     {"--", "--help"},
     Action::Fail,
     "",
     false,
     "unexpected argument '--help'"},
    {"screen reader", {"--screen-reader"}, Action::Play, "", false, ""},
    {"screen reader with a value",
     {"--screen-reader=yes"},
     Action::Fail,
     "",
     false,
     "option '--screen-reader' takes no argument"},
    {"double dash after double dash",
     {"--", "--"},
     Action::Fail,
     "",
     false,
     "unexpected argument '--'"},
};

// GoogleTest wants unique test names within a suite, so two rows must not end up with the same
// name.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsTable, ::testing::ValuesIn(kCases), testing::ByCaseName());

struct Shown {
  const char* name;
  // A view with its own length, so that a text can hold a NUL byte.
  std::string_view text;
  // Passed on to printable: true reads bytes from 0x80 up as parts of UTF-8 characters, false
  // takes each byte by itself.
  bool utf8;
  std::string_view shown;
};

// PrintToString quotes the text with escapes, so the control bytes of a failing row can be read in
// the report.
void PrintTo(const Shown& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.text)) << (c.utf8 ? " in UTF-8" : " in Latin-1");
}

class PrintableTable : public ::testing::TestWithParam<Shown> {};

TEST_P(PrintableTable, ShowsWhatWouldActOnATerminalAsEscapes) {
  EXPECT_EQ(printable(GetParam().text, GetParam().utf8), GetParam().shown);
}

// The doubled backslashes in the last column are single ones in the result: byte 0x1b must come
// out as the two characters \e, and a bell as \x07. A backslash in the text is doubled, which
// keeps a typed \n apart from an escaped line feed. Literals such as "\x9b" "2J" are split because
// a hex escape would otherwise take in the 2 as another digit. The NUL row gives its length, 8,
// since a view made from a plain literal would stop at the NUL.
const Shown kShown[] = {
    {"a plain name", "game.cast", true, "game.cast"},
    // A title and a clear screen, and a bell.
    {"a title and a clear", "\x1b]0;x\a\x1b[2J", true, "\\e]0;x\\x07\\e[2J"},
    {"line ends and a tab", "a\nb\rc\td", true, "a\\nb\\rc\\td"},
    {"nul and del", std::string_view("nul\0del\x7f", 8), true, "nul\\x00del\\x7f"},
    {"a backslash", "back\\slash", true, "back\\\\slash"},
    // Whole UTF-8 characters stay; a C1 control (U+009B, CSI) and a stray
    // byte do not.
    {"whole UTF-8 characters", "h\xc3\xa9ros \xe2\x96\x88", true, "h\xc3\xa9ros \xe2\x96\x88"},
    {"a C1 control in UTF-8",
     "\xc2\x9b"
     "2J",
     true, "\\xc2\\x9b2J"},
    {"a stray C1 byte",
     "\x9b"
     "2J",
     true, "\\x9b2J"},
    {"a cut UTF-8 character", "cut \xe2\x96", true, "cut \\xe2\\x96"},
    {"an overlong form", "\xc0\xaf", true, "\\xc0\\xaf"},
    // A single-byte terminal: 0x80 to 0x9f are its controls.
    {"a single-byte terminal",
     "\x9b"
     "2J \xe9",
     false, "\\x9b2J \xe9"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrintableTable, ::testing::ValuesIn(kShown), testing::ByCaseName());

// Whatever bytes an argument holds, what is shown has no control left: no
// C0 byte nor DEL, and in UTF-8 only whole characters above the C1 controls.
TEST(Printable, LeavesNoControlInAnyBytes) {
  // With a fixed seed, and remainders instead of a library distribution, each run tries the same
  // texts, so a failure can be repeated.
  std::mt19937 random(17);
  for (int run = 0; run < 3000; ++run) {
    // Lengths run from 0 to 11, the empty text included.
    std::string text(random() % 12, '\0');
    for (char& c : text) {
      // One draw in four is forced into 0x80 to 0xAF, the C1 controls and some continuation bytes.
      // With the even draws that fall there too, about 39 bytes in 100 land in that range instead
      // of 19.
      c = static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 0x30 : random() % 256);
    }
    for (const bool utf8 : {true, false}) {
      const std::string shown = printable(text, utf8);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        // Without the cast, a signed char from 0x80 up would be negative and count as below 0x20.
        const auto b = static_cast<unsigned char>(shown[i]);
        ASSERT_FALSE(b < 0x20 || b == 0x7F) << ::testing::PrintToString(text);
        if (!utf8) {
          ASSERT_FALSE(b >= 0x80 && b < 0xA0) << ::testing::PrintToString(text);
        } else if (b >= 0x80) {
          // A lead byte of at least U+00A0 and its continuation bytes.
          ASSERT_TRUE(b >= 0xC2) << ::testing::PrintToString(text);
          // In UTF-8, 0xC2 0x80 to 0xC2 0x9F are the C1 controls; 0xC2 0xA0 is the first pair
          // allowed. If 0xC2 is the last byte, shown[i + 1] reads the string's closing NUL, which
          // is below 0xA0 and fails the check as well.
          ASSERT_FALSE(b == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0)
              << ::testing::PrintToString(text);
          // The lead byte gives the length: 0xE2 is below 0xF0 but not below 0xE0, so 3.
          const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
          for (std::size_t k = 1; k < len; ++k) {
            // Must come before the read below: it ends the test when the character is cut short.
            ASSERT_LT(i + k, shown.size());
            // A continuation byte has 10 as its top two bits.
            ASSERT_EQ(static_cast<unsigned char>(shown[i + k]) & 0xC0, 0x80);
          }
          // Goes to the character's last byte, and the loop's own step moves past it: a three-byte
          // character at 5 sets i to 7, then 8.
          i += len - 1;
        }
      }
    }
  }
}

// The table above has no column for this flag, so it is checked here, along with the options after
// it still being read.
TEST(Options, ScreenReaderIsReadWithTheOthers) {
  const std::string_view args[] = {"--screen-reader", "--record", "a.cast"};
  const Options o = parseOptions(args);
  EXPECT_EQ(o.action, Action::Play);
  EXPECT_TRUE(o.screenReader);
  EXPECT_EQ(o.recordPath.value_or(""), "a.cast");
  EXPECT_FALSE(parseOptions({}).screenReader);
}

// Holds no action: the test derives it from whether an error is expected.
struct TranscriptCase {
  const char* name;
  std::vector<std::string_view> args;
  std::string transcriptPath;  // empty: none
  std::string error;           // empty: played
};

// Borrows the printer for Case, which reads only the arguments; the other values are fillers.
void PrintTo(const TranscriptCase& c, std::ostream* os) {
  PrintTo(Case{c.name, c.args, Action::Play, "", false, ""}, os);
}

class TranscriptTable : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(TranscriptTable, ReadsTheTranscriptsFile) {
  const TranscriptCase& c = GetParam();
  const Options o = parseOptions(c.args);
  EXPECT_EQ(o.action, c.error.empty() ? Action::Play : Action::Fail);
  EXPECT_EQ(o.error, c.error);
  // A refused line must leave no path, even when both files were named, as in the row where they
  // are the same.
  EXPECT_EQ(o.transcriptPath.value_or(""), c.transcriptPath);
}

// "--transcripts" must be unknown, not taken for "--transcript" with something after it. The last
// row mixes the two ways of giving a name, so the clash has to be found whichever way each one
// came.
const TranscriptCase kTranscriptCases[] = {
    {"a name", {"--transcript", "game.txt"}, "game.txt", ""},
    {"a value", {"--transcript=game.txt"}, "game.txt", ""},
    {"with force", {"--force", "--transcript", "game.txt"}, "game.txt", ""},
    {"with record and force",
     {"--record", "a.cast", "--transcript", "a.txt", "--force"},
     "a.txt",
     ""},
    {"no name", {"--transcript"}, "", "option '--transcript' needs a file name"},
    {"an empty value", {"--transcript="}, "", "option '--transcript' needs a file name"},
    {"an option for the name",
     {"--transcript", "--force"},
     "",
     "option '--transcript' needs a file name"},
    {"a longer option", {"--transcripts"}, "", "unknown option '--transcripts'"},
    {"the recording's file",
     {"--record", "a", "--transcript=a"},
     "",
     "options '--record' and '--transcript' name the same file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptTable, ::testing::ValuesIn(kTranscriptCases),
                         testing::ByCaseName());

// The listener's rate goes with --screen-reader, as a whole number of words
// a minute within espeak-ng's range.
TEST(Options, SpeechRate) {
  // One message serves a rate that is too low, too high, malformed, empty or left out.
  const std::string refused = "option '--speech-rate' needs words a minute, from 80 to 450";
  const struct {
    std::vector<std::string_view> args;
    // The 0 in refused rows is a filler and is not compared. The first row gives no rate, so 175
    // is the default. 80 and 450 are accepted and 79 and 451 refused, which pins both ends of the
    // range; "2e2" would be 200 if read as a floating-point number, yet must be refused.
    int rate;           // when accepted
    std::string error;  // when refused
  } cases[] = {
      {{"--screen-reader"}, 175, ""},
      {{"--screen-reader", "--speech-rate", "350"}, 350, ""},
      {{"--speech-rate=80", "--screen-reader"}, 80, ""},
      {{"--screen-reader", "--speech-rate=450"}, 450, ""},
      {{"--screen-reader", "--speech-rate=79"}, 0, refused},
      {{"--screen-reader", "--speech-rate", "451"}, 0, refused},
      {{"--screen-reader", "--speech-rate", "2e2"}, 0, refused},
      {{"--screen-reader", "--speech-rate", "-175"}, 0, refused},
      {{"--screen-reader", "--speech-rate="}, 0, refused},
      {{"--screen-reader", "--speech-rate"}, 0, refused},
      {{"--speech-rate", "175"}, 0, "option '--speech-rate' goes with '--screen-reader'"},
  };
  for (const auto& c : cases) {
    const Options o = parseOptions(c.args);
    // These rows have no names, so the last argument marks a failure; a row therefore needs at
    // least one argument.
    SCOPED_TRACE(c.args.back());
    if (c.error.empty()) {
      EXPECT_EQ(o.action, Action::Play) << o.error;
      EXPECT_EQ(o.speechRate, c.rate);
    } else {
      EXPECT_EQ(o.action, Action::Fail);
      EXPECT_EQ(o.error, c.error);
    }
  }
}

TEST(Usage, NamesEveryOptionAndTheManual) {
  const std::string usage = usageText();
  EXPECT_TRUE(usage.starts_with("Usage: kradox-fighter "));
  for (const char* word :
       {"--record FILE", "--transcript FILE", "--force", "--screen-reader", "--speech-rate WPM",
        "-h, --help", "-V, --version", "man 6 kradox-fighter"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  // Walks the text line by line; the body moves start past each line end.
  for (std::size_t start = 0; start < usage.size();) {
    const std::size_t end = usage.find('\n', start);
    // Has to stop the test: npos + 1 wraps round to 0, and the loop would start again from the top
    // for ever.
    ASSERT_NE(end, std::string::npos) << "the usage ends without a line end";
    // The length leaves out the line end. As an expectation it lets the loop go on, so one run
    // reports every line that is too long.
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

TEST(Version, IsTheNameAndTheProjectsVersionThenTheCopyrightAndTheLicence) {
  const std::string text = versionText();
  const std::string first = "kradox-fighter " + std::string(KRADOX_TEST_VERSION) + "\n";
  // An assertion, because substr below throws if the text is shorter than its expected first line.
  ASSERT_TRUE(text.starts_with(first)) << text;
  // The whole remainder is compared, so an added line or a lost final line end fails too.
  EXPECT_EQ(text.substr(first.size()),
            "Copyright (c) 2026 the Kradox Fighter authors\n"
            "License: MIT <https://opensource.org/licenses/MIT>\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace
}  // namespace kradox::cli
