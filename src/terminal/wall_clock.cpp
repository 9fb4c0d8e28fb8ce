#include "terminal/wall_clock.h"

#include <ctime>

namespace kradox::terminal {

double secondsSinceMidnightAt(std::int64_t epochMicros) {
  // Floor division, so that a time before the epoch splits the same way.
  std::int64_t whole = epochMicros / 1'000'000;
  std::int64_t micros = epochMicros % 1'000'000;
  if (micros < 0) {
    micros += 1'000'000;
    --whole;
  }
  const auto t = static_cast<std::time_t>(whole);
  std::tm local{};
  ::localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(micros) / 1e6;
}

}  // namespace kradox::terminal
