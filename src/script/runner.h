#pragma once

#include <array>
#include <functional>

#include "console/console.h"
#include "script/game_state.h"
#include "script/scene_id.h"
#include "script/stage.h"

namespace kradox::script {

// A scene: runs its steps and names the next scene, or End.
using SceneFn = SceneId (*)(Stage&);
using SceneTable = std::array<SceneFn, kSceneCount>;

// How a game stopped.
enum class Ending : std::uint8_t {
  Scene,        // a scene returned End
  Break,        // the break keys while a reply was typed
  InputClosed,  // the keyboard closed while the game waited for a key
};

// Plays the scene graph from Welcome over one game state, in constant memory
// however many transitions a game makes.
class Runner {
 public:
  Runner(console::Console& console, const SceneTable& scenes);

  // Plays until the game stops, then ends the program through the console.
  // Blocks for the whole game.
  Ending run();

  // Called as each scene starts (tests follow the road with it).
  void onScene(std::function<void(SceneId)> hook) { hook_ = std::move(hook); }

  const GameState& state() const { return game_; }
  GameState& state() { return game_; }
  SceneId current() const { return current_; }

 private:
  console::Console& console_;
  const SceneTable& scenes_;
  GameState game_;
  Stage stage_;
  SceneId current_ = SceneId::Welcome;
  std::function<void(SceneId)> hook_;
};

}  // namespace kradox::script
