#include "cli/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_names.h"

namespace kradox::cli {
namespace {

using Action = Options::Action;

struct Case {
  const char* name;
  std::vector<std::string_view> args;
  Action action;
  std::string recordPath;  // empty: none
  bool force = false;
  std::string error;
};

// The arguments, as a test's name shows them.
void PrintTo(const Case& c, std::ostream* os) {
  *os << "[";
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
  EXPECT_EQ(o.recordPath.value_or(""), c.recordPath);
  EXPECT_EQ(o.force, c.force);
  EXPECT_EQ(o.error, c.error);
}

const Case kCases[] = {
    {"no arguments", {}, Action::Play, "", false, ""},
    {"help", {"--help"}, Action::Help, "", false, ""},
    {"version", {"--version"}, Action::Version, "", false, ""},
    // The first of --help and --version wins, and so does anything before them.
    {"version before help", {"--version", "--help"}, Action::Version, "", false, ""},
    {"help before a wrong option", {"--help", "--bogus"}, Action::Help, "", false, ""},
    {"wrong option before help",
     {"--bogus", "--help"},
     Action::Fail,
     "",
     false,
     "unknown option '--bogus'"},
    {"short h", {"-h"}, Action::Fail, "", false, "unknown option '-h'"},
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
     "option '--force' goes with '--record FILE'"},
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
    {"double dash after double dash",
     {"--", "--"},
     Action::Fail,
     "",
     false,
     "unexpected argument '--'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OptionsTable, ::testing::ValuesIn(kCases), testing::ByCaseName());

TEST(Usage, NamesEveryOptionAndTheManual) {
  const std::string usage = usageText();
  EXPECT_TRUE(usage.starts_with("Usage: kradox-fighter "));
  for (const char* word :
       {"--record FILE", "--force", "--help", "--version", "man 6 kradox-fighter"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  for (std::size_t start = 0; start < usage.size();) {
    const std::size_t end = usage.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the usage ends without a line end";
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

TEST(Version, IsTheNameAndTheProjectsVersion) {
  EXPECT_EQ(versionText(), "kradox-fighter " + std::string(KRADOX_TEST_VERSION) + "\n");
}

}  // namespace
}  // namespace kradox::cli
