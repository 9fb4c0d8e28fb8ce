/*
 * Plays the game as a flat loop: each scene returns the id that indexes the next table entry, so
 * transitions never nest calls. End is tested before indexing because the table has no slot for
 * it.
 */
#include "script/runner.h"

namespace kradox::script {

Runner::Runner(console::Console& console, const SceneTable& scenes)
    : console_(console), scenes_(scenes), stage_(console, game_) {}

Ending Runner::run() {
  Ending ending = Ending::Scene;
  try {
    current_ = SceneId::Welcome;
    while (current_ != SceneId::End) {
      if (hook_) {
        hook_(current_);
      }
      current_ = scenes_[static_cast<std::size_t>(current_)](stage_);
    }
  } catch (const console::ProgramBreak&) {
    ending = Ending::Break;
  } catch (const console::InputClosed&) {
    ending = Ending::InputClosed;
  }
  // Runs after a normal end and after either caught exception; another exception type would skip
  // it.
  console_.endProgram();
  return ending;
}

}  // namespace kradox::script
