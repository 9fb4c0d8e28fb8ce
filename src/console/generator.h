#pragma once

#include <cstdint>

#include "console/random_source.h"

namespace kradox::console {

// The game's 24-bit linear congruential generator. Reseeding replaces bits 8
// to 23 only; bits 0 to 7 keep what the last step left, so draws reseeded with
// the same time of day still differ from one another.
class Generator final : public RandomSource {
 public:
  static constexpr std::uint32_t kStartState = 0x050000;
  static constexpr std::uint32_t kMultiplier = 0xFD43FD;
  static constexpr std::uint32_t kIncrement = 0xC39EC3;
  static constexpr std::uint32_t kMask = 0xFFFFFF;

  void reseed(float timeOfDay) override;
  float nextFraction() override;

  std::uint32_t state() const { return state_; }

  // The 16-bit value a time of day puts into bits 8 to 23.
  static std::uint16_t seedBits(float timeOfDay);

 private:
  std::uint32_t state_ = kStartState;
};

}  // namespace kradox::console
