/*
 * Binds each concrete physics component class to the string that scene files name it by; the
 * abstract Joint has no entry of its own, only its hinge and character forms do.
 */
#include "physics/PhysicsComponents.h"

#include "physics/CharacterController.h"
#include "physics/Collider.h"
#include "physics/Joint.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<WheelCollider>("WheelCollider");
    registry.add<CharacterController>("CharacterController");
    registry.add<HingeJoint>("HingeJoint");
    registry.add<CharacterJoint>("CharacterJoint");
}

}  // namespace engine
