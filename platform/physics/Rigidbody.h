#pragma once
// A rigid body: the object and its colliders (those on it and on children
// without a body of their own) move under physics. A kinematic body is moved
// by its transform (path followers, tweens) and pushes dynamic bodies; a
// dynamic one is moved by the simulation, which writes its transform back
// after each step. Setting the transform of a dynamic body teleports it.
#include <glm/glm.hpp>

#include "scene/Component.h"
#include "scene/Registry.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyProxy;
}

enum class ForceMode {
    Force,           // newtons, spread over the step
    Acceleration,    // like Force, ignoring mass
    Impulse,         // an instant change of momentum
    VelocityChange,  // an instant change of velocity, ignoring mass
};

// Axes along or about which a body may not move; world axes.
namespace RigidbodyConstraints {
enum : int {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
}

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool gravity);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(glm::vec3 w);
    // Velocity of a world point that moves with the body.
    glm::vec3 pointVelocity(glm::vec3 worldPoint) const;

    // World-space force and torque. Force and Acceleration act over the next
    // step; Impulse and VelocityChange change the velocity at once. A kinematic
    // body ignores them.
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(glm::vec3 force, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    // Centre of mass, local to the body's object (from its solid colliders).
    glm::vec3 centerOfMass() const;
    glm::vec3 worldCenterOfMass() const;

    // The mass a push at this world point along this direction meets, rotation
    // included (less than the mass away from the centre of mass).
    float effectiveMassAt(glm::vec3 worldPoint, glm::vec3 direction) const;

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    static void fields(FieldList<Rigidbody>& f);

private:
    friend class PhysicsWorld;
    friend class Collider;
    void changed();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    int constraints_ = RigidbodyConstraints::None;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    glm::vec3 pendingVelocity_{0.0f};  // set while the body is not in a world
    glm::vec3 pendingAngularVelocity_{0.0f};

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
