#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/scene_list.h"

namespace kradox::script {

// The scenes in script order (scene_list.h), and End, which names no scene.
enum class SceneId : std::uint8_t {
// clang-format off
#define KRADOX_SCENE_ID(id, operation) id,
  KRADOX_SCENE_LIST(KRADOX_SCENE_ID)
#undef KRADOX_SCENE_ID
  End,
  // clang-format on
};

inline constexpr std::size_t kSceneCount = static_cast<std::size_t>(SceneId::End);

// The scene's name as written in the script, "End" for End.
std::string_view sceneName(SceneId id);

}  // namespace kradox::script
