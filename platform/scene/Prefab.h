#pragma once
// Object templates ("prefabs"): an object tree described in a prefab file,
// copied into a scene on demand. Component fields hold them as PrefabRef.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>

namespace engine {

class GameObject;
class Scene;
class Transform;

struct Prefab;  // what the scene loader read from the prefab file
using PrefabRef = std::shared_ptr<const Prefab>;

// Creates a copy of the template in `scene`. Position and rotation are world
// values; without them the template's own values apply (local to `parent`).
// Returns null (and logs why) if the copy cannot be made.
GameObject* instantiate(Scene& scene, const Prefab& prefab, std::optional<glm::vec3> position = std::nullopt,
                        std::optional<glm::quat> rotation = std::nullopt, Transform* parent = nullptr);

}  // namespace engine
