/*
 * Turns each id in the scene list into its text; the extra last slot serves End, whose value
 * equals kSceneCount.
 */
#include "script/scene_id.h"

#include <array>

namespace kradox::script {

namespace {
constexpr std::array<std::string_view, kSceneCount + 1> kNames = {
// clang-format off
#define KRADOX_SCENE_NAME(id, operation) #id,
    KRADOX_SCENE_LIST(KRADOX_SCENE_NAME)
#undef KRADOX_SCENE_NAME
    "End",
    // clang-format on
};
}  // namespace

std::string_view sceneName(SceneId id) {
  return kNames[static_cast<std::size_t>(id)];
}

}  // namespace kradox::script
