#pragma once
// Registers the physics components with the names scene files use:
// BoxCollider, SphereCollider, CapsuleCollider, Rigidbody, WheelCollider,
// CharacterController, HingeJoint, CharacterJoint.
#include "scene/Registry.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
