// Overlong escape sequences (wild numbers in a keyboard protocol report, line
// noise) are junk: dropped whole, final byte included, however read(2) splits
// them, so none of their bytes turns up in a reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "terminal/key_decoder.h"

namespace kradox::terminal {
namespace {

// The events of `bytes` fed `step` bytes a read, with the time-out run out at the end.
std::vector<InputEvent> decodeInReads(const std::string& bytes, std::size_t step) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    d.feed(std::string_view(bytes).substr(at, step));
    while (auto e = d.next())
      out.push_back(*e);
  }
  while (d.holdsPartial()) {
    d.expire();
    while (auto e = d.next())
      out.push_back(*e);
  }
  return out;
}

struct JunkCase {
  const char* name;
  std::string bytes;
};

class DropsJunk : public ::testing::TestWithParam<JunkCase> {};

TEST_P(DropsJunk, WholeAndInAnyReads) {
  const std::vector<InputEvent> onlyA = {{InputEvent::Kind::Press, KeyPress::character('a')}};
  const std::string& bytes = GetParam().bytes;
  for (const std::size_t step : {bytes.size(), std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    EXPECT_EQ(decodeInReads(bytes, step), onlyA) << "reads of " << step << " bytes";
  }
}

const JunkCase kJunk[] = {
    {"WildKittyNumbers", "\x1b[" + std::string(70, '9') + ";5u" + "a"},
    {"LongIntermediates", "\x1b[8:" + std::string(70, '#') + "~a"},
    {"CutByTheEnd", "a\x1b[" + std::string(100, '1')},
};

INSTANTIATE_TEST_SUITE_P(Overlong, DropsJunk, ::testing::ValuesIn(kJunk), testing::ByCaseName());

}  // namespace
}  // namespace kradox::terminal
