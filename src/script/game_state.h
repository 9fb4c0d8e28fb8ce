#pragma once

#include <cstdint>
#include <string>

namespace kradox::script {

// The cheeky answer at the stay-or-go prompt sets cleverFlag to this; the
// defeat check then ends the game.
inline constexpr std::int16_t kClever = 5;
// The refusal that is punished: the third of the whole game (refusals are
// never reset).
inline constexpr std::int16_t kLastRefusal = 3;

// The one record of a game. Created once with every number 0 and every text
// empty, never reset; every scene reads and writes it.
struct GameState {
  std::string playerName;
  std::int16_t wins = 0;
  std::int16_t refusals = 0;    // refused answers of the whole game; kLastRefusal ends it
  std::int16_t cleverFlag = 0;  // kClever once the cheeky answer was given
  std::int16_t counterFlag = 0;
  std::int16_t initiative = 0;
  std::int16_t outcome = 0;
  std::int16_t pssResult = 0;
  // One counter shared by every counted repetition of the script.
  float loopCounter = 0;
  std::string approachReply;
  std::string stayReply;
  std::string challengeReply;
  std::string offerReply;
  std::string faceOffReply;
  std::string continueReply;
  std::string pleaReply;
  std::string pssReply;
};

}  // namespace kradox::script
