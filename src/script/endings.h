#pragma once

#include <cstdint>

#include "script/game_state.h"
#include "script/scene_id.h"

namespace kradox::script {

// The six places a game ends.
enum class GameEnd : std::uint8_t {
  None,        // it stopped somewhere else (a break, or the keyboard closed)
  Clever,      // DefeatCheck after the cheeky "c" at the stay-or-go prompt
  Refusals,    // DefeatCheck after the third refused answer
  Coward,      // CowardEnding
  Peace,       // PeaceSpeech
  WiseWords,   // WiseWordsEnding
  Coronation,  // Coronation
};

// Which end a game reached whose last scene was `last`.
constexpr GameEnd endReached(SceneId last, const GameState& game) {
  switch (last) {
    case SceneId::DefeatCheck:
      if (game.cleverFlag == kClever) {
        return GameEnd::Clever;
      }
      return game.refusals == kLastRefusal ? GameEnd::Refusals : GameEnd::None;
    case SceneId::CowardEnding:
      return GameEnd::Coward;
    case SceneId::PeaceSpeech:
      return GameEnd::Peace;
    case SceneId::WiseWordsEnding:
      return GameEnd::WiseWords;
    case SceneId::Coronation:
      return GameEnd::Coronation;
    default:
      return GameEnd::None;
  }
}

}  // namespace kradox::script
