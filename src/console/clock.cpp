/*
 * Derives pause deadlines and a stepped time of day from the platform's clocks, in 18.2 Hz ticks.
 */
#include "console/clock.h"

#include <cmath>

namespace kradox::console {

Micros Clock::pauseDeadline(std::int32_t seconds) {
  const auto now = static_cast<double>(platform_.monotonicMicros());
  // One second from time 0 ends at tick 1 + 18, or 1043957 microseconds.
  const double firstTick = std::floor(now / kMicrosPerTick) + 1;
  return static_cast<Micros>(
      std::ceil((firstTick + static_cast<double>(pauseTicks(seconds))) * kMicrosPerTick));
}

float Clock::timeOfDay() {
  const double ticks = std::floor(platform_.secondsSinceMidnight() * kTicksPerSecond);
  const double hundredths = std::round(ticks / kTicksPerSecond * 100.0);
  return static_cast<float>(hundredths / 100.0);
}

}  // namespace kradox::console
