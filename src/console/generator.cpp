#include "console/generator.h"

#include <cstring>

namespace kradox::console {

std::uint16_t Generator::seedBits(float timeOfDay) {
  // Fold the float's two halves together so that a change in any hundredth
  // of a second changes the seed.
  // (memcpy rather than std::bit_cast: emscripten's library lacks it.)
  static_assert(sizeof(float) == sizeof(std::uint32_t));
  std::uint32_t bits = 0;
  std::memcpy(&bits, &timeOfDay, sizeof bits);
  return static_cast<std::uint16_t>((bits >> 16) ^ (bits & 0xFFFF));
}

void Generator::reseed(float timeOfDay) {
  state_ = (state_ & 0xFF) | (static_cast<std::uint32_t>(seedBits(timeOfDay)) << 8);
}

float Generator::nextFraction() {
  // Multiplier = 1 mod 4 and an odd increment: the low 8 bits run through all
  // 256 values, and the multiplier spreads them into the leading bits.
  state_ = (state_ * kMultiplier + kIncrement) & kMask;
  return static_cast<float>(state_) / static_cast<float>(1 << 24);
}

}  // namespace kradox::console
