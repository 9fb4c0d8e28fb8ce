#pragma once

#include <cstdint>

namespace kradox::terminal {

// Local seconds since midnight at `epochMicros` (microseconds since the
// epoch, one reading of the system clock): its whole seconds and its
// fraction come from that one reading, so the time never steps back at a
// second's boundary. Reads the time zone.
double secondsSinceMidnightAt(std::int64_t epochMicros);

}  // namespace kradox::terminal
