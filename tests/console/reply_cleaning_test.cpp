// How a typed line becomes the reply a scene sees.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/reply_cleaning.h"

namespace kradox::console {
namespace {

struct Case {
  const char* typed;
  std::optional<std::string> reply;  // none: "Redo from start"
};

class ReplyCleaning : public ::testing::TestWithParam<Case> {};

TEST_P(ReplyCleaning, GivesTheReplyOrAsksAgain) {
  EXPECT_EQ(cleanReply(GetParam().typed), GetParam().reply) << '[' << GetParam().typed << ']';
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyCleaning,
    ::testing::Values(Case{"", ""}, Case{"   ", ""}, Case{"  a ", "a"}, Case{"A", "A"},
                      Case{"Grand Master Kradox", "Grand Master Kradox"}, Case{"a or b", "a or b"},
                      Case{"a,b", std::nullopt}, Case{"a,", std::nullopt}, Case{",", std::nullopt},
                      Case{"\"a,b\"", "a,b"}, Case{"  \" a \"  ", " a "}, Case{"\"a", "a"},
                      Case{"\"a  ", "a  "}, Case{"\"\"", ""}, Case{"\"a\" b", std::nullopt},
                      Case{"\"a\"x", std::nullopt}, Case{"a\"b", "a\"b"},
                      Case{"b \"a\"", "b \"a\""}));

}  // namespace
}  // namespace kradox::console
