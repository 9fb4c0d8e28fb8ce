// How a typed line becomes the reply a scene sees.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/reply_cleaning.h"
#include "support/case_names.h"

namespace kradox::console {
namespace {

struct Case {
  const char* name;
  const char* typed;
  // An empty string is a valid reply and differs from none, which makes the reader ask again.
  std::optional<std::string> reply;  // none: "Redo from start"
};

// The leading :: is needed: inside kradox, plain testing finds kradox::testing, where ByCaseName
// lives.
class ReplyCleaning : public ::testing::TestWithParam<Case> {};

TEST_P(ReplyCleaning, GivesTheReplyOrAsksAgain) {
  EXPECT_EQ(cleanReply(GetParam().typed), GetParam().reply) << '[' << GetParam().typed << ']';
}

// Quotes count only when they come first after any blanks: "a,b" in quotes keeps its comma, while
// a"b is plain text. After a closing quote just blanks may follow, and a comma outside quotes is
// refused even at the end.
const Case kLines[] = {
    {"empty", "", ""},
    {"blanks only", "   ", ""},
    {"blanks around", "  a ", "a"},
    {"upper case kept", "A", "A"},
    {"the master name", "Grand Master Kradox", "Grand Master Kradox"},
    {"inner spaces kept", "a or b", "a or b"},
    {"comma between", "a,b", std::nullopt},
    {"comma after", "a,", std::nullopt},
    {"comma alone", ",", std::nullopt},
    {"quoted comma", "\"a,b\"", "a,b"},
    {"quoted blanks kept", "  \" a \"  ", " a "},
    {"quote left open", "\"a", "a"},
    {"open quote keeps trailing blanks", "\"a  ", "a  "},
    {"empty quotes", "\"\"", ""},
    {"word after quotes", "\"a\" b", std::nullopt},
    {"letter after quotes", "\"a\"x", std::nullopt},
    {"quote inside", "a\"b", "a\"b"},
    {"quotes after a word", "b \"a\"", "b \"a\""},
};

INSTANTIATE_TEST_SUITE_P(Lines, ReplyCleaning, ::testing::ValuesIn(kLines), testing::ByCaseName());

}  // namespace
}  // namespace kradox::console
