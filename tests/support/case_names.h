#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kradox::testing {

// A parameterised test's name made of its case's words: "shift alone" is
// ShiftAlone, "cut-off character" CutOffCharacter. Names made from words stay
// the same from build to build, where GoogleTest's own show the bytes of the
// parameter (pointers among them).
std::string caseName(std::string_view words);

// The name generator for tables whose cases have a `name`.
struct ByCaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.name);
  }
};

}  // namespace kradox::testing
