#pragma once

#include <cstdint>

#include "console/platform.h"

namespace kradox::console {

// The PC clock: 18.2 ticks a second.
inline constexpr double kTicksPerSecond = 18.2;
inline constexpr double kMicrosPerTick = 1e6 / kTicksPerSecond;

// Ticks a pause of `seconds` lasts: 18 N + floor((N + 2) / 5).
constexpr std::int64_t pauseTicks(std::int32_t seconds) {
  return 18LL * seconds + (static_cast<std::int64_t>(seconds) + 2) / 5;
}

// True when pause N s has no time limit and only waits for a key.
constexpr bool waitsForKeyOnly(std::int32_t seconds) {
  return seconds <= 0 || seconds >= 131072;
}

// Ticks and time of day, read from the platform's clocks.
class Clock {
 public:
  explicit Clock(Platform& platform) : platform_(platform) {}

  // The monotonic time at which a pause of `seconds` begun now is over:
  // its ticks counted from the first tick after now.
  Micros pauseDeadline(std::int32_t seconds);

  // Seconds since midnight, advancing once a tick, with hundredths.
  float timeOfDay();

 private:
  Platform& platform_;
};

}  // namespace kradox::console
