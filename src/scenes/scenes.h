#pragma once

#include "script/runner.h"
#include "script/stage.h"

// One operation per scene; each runs its steps on the stage and names the
// next scene.
namespace kradox::scenes {

using script::SceneId;
using script::Stage;

// Each scene's operation, as its row in scene_list.h names it (the row says
// which file holds it).
#define KRADOX_SCENE_OPERATION(id, operation) SceneId operation(Stage& s);
KRADOX_SCENE_LIST(KRADOX_SCENE_OPERATION)
#undef KRADOX_SCENE_OPERATION

// Every scene's operation, in SceneId order.
const script::SceneTable& sceneTable();

}  // namespace kradox::scenes
