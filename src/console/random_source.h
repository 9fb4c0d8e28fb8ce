#pragma once

namespace kradox::console {

// Where draws get their randomness: the game's generator, or a rigged source
// in tests.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Replaces the seed's clock-dependent bits from a time of day.
  virtual void reseed(float timeOfDay) = 0;
  // Steps the source; 0 <= value < 1.
  virtual float nextFraction() = 0;
};

}  // namespace kradox::console
