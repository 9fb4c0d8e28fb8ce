// The generator and its reseed from the clock.
#include <gtest/gtest.h>

#include <set>

#include "console/generator.h"

namespace kradox::console {
namespace {

// The numbers worked out by hand from the multiplier, the increment and the
// start value, and from the bits of the float 12345.67f (0x4640E6AE).
TEST(Generator, ReseedKeepsBitsZeroToSevenAndReplacesTheRest) {
  Generator g;
  EXPECT_EQ(g.state(), 0x050000u);
  g.nextFraction();
  EXPECT_EQ(g.state(), 0xB49EC3u);
  g.reseed(12345.67f);  // 0x4640 ^ 0xE6AE = 0xA0EE into bits 8 to 23; 0xC3 kept
  EXPECT_EQ(g.state(), 0xA0EEC3u);
  EXPECT_EQ(g.nextFraction(), 237178.0f / 16777216.0f);  // the next state, 0x039E7A, over 2^24
  EXPECT_EQ(g.state(), 0x039E7Au);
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
  // Noon (0x4728C000) and 0.05 s later (0x4728C00D); 0x3D4CCCCD and 0x3DE147AE.
  EXPECT_EQ(Generator::seedBits(43200.00f), 0x8728u);
  EXPECT_EQ(Generator::seedBits(43200.05f), 0x8725u);
  EXPECT_EQ(Generator::seedBits(0.05f), 0xF181u);
  EXPECT_EQ(Generator::seedBits(0.11f), 0x7A4Fu);
}

}  // namespace
}  // namespace kradox::console
