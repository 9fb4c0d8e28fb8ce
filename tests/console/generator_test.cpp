// The generator and its reseed from the clock.
#include <gtest/gtest.h>

#include <set>

#include "console/generator.h"

namespace kradox::console {
namespace {

TEST(Generator, ReseedKeepsBitsZeroToSevenAndReplacesTheRest) {
  Generator g;
  g.nextFraction();
  const std::uint32_t kept = g.state() & 0xFF;
  g.reseed(12345.67f);
  EXPECT_EQ(g.state() & 0xFF, kept);
  EXPECT_EQ(g.state() >> 8, Generator::seedBits(12345.67f));
}

TEST(Generator, KeptBitsRunThroughAll256ValuesBeforeTheyRepeat) {
  Generator g;
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 256; ++i) {
    g.reseed(3600.5f);  // the same time of day every step
    g.nextFraction();
    seen.insert(g.state() & 0xFF);
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Generator, FractionsStayBelowOne) {
  Generator g;
  for (int i = 0; i < 100000; ++i) {
    const float f = g.nextFraction();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
}

TEST(Generator, NearbyTimesOfDayGiveDifferentSeeds) {
  EXPECT_NE(Generator::seedBits(43200.00f), Generator::seedBits(43200.05f));
  EXPECT_NE(Generator::seedBits(0.05f), Generator::seedBits(0.11f));
}

}  // namespace
}  // namespace kradox::console
