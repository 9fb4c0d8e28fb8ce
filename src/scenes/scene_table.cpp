/*
 * Expands the scene list into a constant array of function pointers, so a SceneId's numeric value
 * indexes its own operation.
 */
#include "scenes/scenes.h"

namespace kradox::scenes {

const script::SceneTable& sceneTable() {
  static constexpr script::SceneTable kTable = {
#define KRADOX_SCENE_OPERATION(id, operation) operation,
      KRADOX_SCENE_LIST(KRADOX_SCENE_OPERATION)
#undef KRADOX_SCENE_OPERATION
  };
  return kTable;
}

}  // namespace kradox::scenes
