// The time of day across a second's boundary, from a fake clock.
#include "terminal/wall_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kradox::terminal {
namespace {

TEST(WallClock, NeverStepsBackAcrossASecondsBoundary) {
  // 2026-12-22 10:20:30.999 to 10:20:31.001, a reading every 10 µs.
  constexpr std::int64_t kSecond = 1'797'935'230;
  double last = -1;
  for (std::int64_t us = kSecond * 1'000'000 + 999'000; us <= (kSecond + 1) * 1'000'000 + 1'000;
       us += 10) {
    const double now = secondsSinceMidnightAt(us);
    EXPECT_GE(now, last) << us;
    last = now;
  }
}

TEST(WallClock, TheFractionIsTheReadingsOwn) {
  constexpr std::int64_t kSecond = 1'797'935'230;
  const double whole = secondsSinceMidnightAt(kSecond * 1'000'000);
  EXPECT_DOUBLE_EQ(whole, std::floor(whole));
  EXPECT_NEAR(secondsSinceMidnightAt(kSecond * 1'000'000 + 999'500) - whole, 0.9995, 1e-9);
  EXPECT_NEAR(secondsSinceMidnightAt((kSecond + 1) * 1'000'000 + 500) - whole, 1.0005, 1e-9);
}

}  // namespace
}  // namespace kradox::terminal
